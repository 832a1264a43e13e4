// The seat page's script: finds as the name is typed, and follows the program's changes by asking
// every second whether the tables changed. Names arrive as text in the program's own HTML; nothing
// the server sends is run or turned into markup here.
// SPDX-License-Identifier: MIT
'use strict';
(() => {
  const field = document.getElementById('q');
  const form = document.getElementById('find');
  const state = document.getElementById('state');
  let version = document.body.dataset.version;
  let typing = 0;
  let asked = 0;

  const replace = (html, ids) => {
    const fresh = new DOMParser().parseFromString(html, 'text/html');
    for (const id of ids) {
      const now = document.getElementById(id);
      const next = fresh.getElementById(id);
      if (now && next) now.replaceWith(document.adoptNode(next));
    }
  };
  const get = (path) => fetch(path, { cache: 'no-store', credentials: 'omit' });
  const said = (text, lost) => {
    state.textContent = text;
    state.className = lost ? 'lost' : '';
  };

  const find = async () => {
    const text = field.value;
    const mine = ++asked;
    try {
      const answer = await get('find?q=' + encodeURIComponent(text));
      if (!answer.ok || mine !== asked) return;
      const html = await answer.text();
      if (mine === asked) replace(html, ['found']);
    } catch (e) {
      said('つながりません。電波の届く所でもう一度入力してください。', true);
    }
  };

  field.addEventListener('input', () => {
    clearTimeout(typing);
    typing = setTimeout(find, 150);
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    clearTimeout(typing);
    find();
  });

  const askVersion = () =>
    fetch('version', { cache: 'no-store', credentials: 'omit', headers: { 'If-None-Match': '"' + version + '"' } });
  const clock = () => new Date().toLocaleTimeString('ja-JP', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
  const follow = async () => {
    try {
      const answer = await askVersion();
      if (answer.status === 200) {
        const next = await answer.text();
        const mine = ++asked;
        const page = await get('./?q=' + encodeURIComponent(field.value));
        if (page.ok) {
          const html = await page.text();
          replace(html, mine === asked ? ['head', 'found', 'table'] : ['head', 'table']);
          version = next;
        }
      }
      if (answer.ok || answer.status === 304) said('最新の組合せです（' + clock() + ' 確認）', false);
    } catch (e) {
      said('つながりません。つながりしだい最新にします。', true);
    }
    setTimeout(follow, 1000);
  };
  setTimeout(follow, 1000);
})();
