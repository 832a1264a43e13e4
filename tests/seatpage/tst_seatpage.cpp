// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// The seat page served by the real server on the loopback address: finding, following changes, and
// every bound that holds against the network.
#include "loopbackhttp.h"
#include "seathtml.h"
#include "seatpeople.h"
#include "seatserver.h"
#include "seatsnapshot.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <thread>
#include <vector>

namespace {

std::shared_ptr<const SeatSnapshot> snapshotOf(const SeatPeople& people, const QString& caption = u"ヌワカ組合せ"_qs)
{
    return SeatSnapshot::single(caption, people.groups, people.readings);
}

// The group number and letter the found section gives for name, or empty when it does not show them.
QString seatShown(const QByteArray& html, const QString& name)
{
    const QString text = QString::fromUtf8(html);
    const QRegularExpression seat(
        QStringLiteral("<h2 class=\"who\">%1(?:<span class=\"yomi\">[^<]*</span>)?</h2>"
                       "<p class=\"where\"><a href=\"#g\\d+\"><span class=\"g\">([^<]+)</span>"
                       "組<span class=\"p\">([A-D])</span>番")
            .arg(QRegularExpression::escape(HtmlText(name))));
    const QRegularExpressionMatch match = seat.match(text);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
}

QString seatIn(const GroupTable& groups, const QString& name)
{
    for (const GroupRow& group : groups) {
        const qsizetype at = group.places.indexOf(name);
        if (at >= 0)
            return group.number + QChar(char16_t(u'A' + at));
    }
    return {};
}

QByteArray findTarget(const QString& prefix, const QString& text)
{
    return prefix.toLatin1() + "find?q=" + QUrl::toPercentEncoding(text);
}

// Every response the server makes carries these.
void verifySafetyHeaders(const HttpReply& reply)
{
    QCOMPARE(reply.headers.value("content-security-policy"), QByteArray("default-src 'self'"));
    QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
    QCOMPARE(reply.headers.value("referrer-policy"), QByteArray("no-referrer"));
    QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
}

} // namespace

class SeatPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void find_foldsAsMemberList_data();
    void find_foldsAsMemberList();
    void find_severalRoundsMarkCurrent();
    void everyNameAndReading_findsItsSeat();
    void page_wholeTableAndResources();
    void change_reachesPollingPage();
    void names_shownAsText();
    void refusals_data();
    void refusals();
    void requestLimitPerAddress();
    void flood_serverStaysWell();
    void slowAndIdleClients_dropped();
    void hugeHeader_refused();
    void connectionLimits();
    void manyPhones_takeTurns();
    void visitors_countPageLoads();
    void port_takenGoesToNext();

private:
    SeatPeople m_people;
    SeatServer m_server;
    QString m_prefix;
};

void SeatPageTest::init()
{
    m_people = MakeSeatPeople(200);
    m_server.start(0, snapshotOf(m_people));
    QVERIFY(m_server.isRunning());
    QVERIFY(m_server.port() != 0);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(m_server.token()).hasMatch());
    m_prefix = m_server.path();
}

void SeatPageTest::cleanup()
{
    m_server.stop();
}

void SeatPageTest::find_foldsAsMemberList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole name") << u"田中 一郎"_qs << u"田中 一郎"_qs;
    QTest::newRow("name without its space") << u"田中一郎"_qs << u"田中 一郎"_qs;
    QTest::newRow("full-width space") << u"田中　一郎"_qs << u"田中 一郎"_qs;
    QTest::newRow("hiragana reading") << u"たなかいちろう"_qs << u"田中 一郎"_qs;
    QTest::newRow("katakana reading") << u"タナカ イチロウ"_qs << u"田中 一郎"_qs;
    QTest::newRow("half-width katakana") << u"ﾀﾅｶｲﾁﾛｳ"_qs << u"田中 一郎"_qs;
    QTest::newRow("voiced half-width") << u"ﾔﾏｻﾞｷ ｲﾁﾛｳ"_qs << u"山崎 一郎"_qs;
    QTest::newRow("part across the space") << u"かいち"_qs << u"田中 一郎"_qs;
    QTest::newRow("part of the written name") << u"中一"_qs << u"田中 一郎"_qs;
}

void SeatPageTest::find_foldsAsMemberList()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto snapshot = snapshotOf(m_people);
    const SeatFound found = snapshot->find(text, 5);
    QStringList names;
    for (const SeatMatch& match : found.matches)
        names << match.name;
    QVERIFY2(names.contains(expected), qPrintable(names.join(u',')));
    QVERIFY(snapshot->find(u"  "_qs, 5).total == 0);
    QVERIFY(snapshot->find(u"ぬ"_qs, 5).total == 0);
}

void SeatPageTest::find_severalRoundsMarkCurrent()
{
    const GroupTable first = {{u"1"_qs, {u"甲"_qs, u"乙"_qs, u"丙"_qs, u"丁"_qs}}};
    const GroupTable second = {{u"1"_qs, {u"乙"_qs, u"丙"_qs, u"丁"_qs}}, {u"2"_qs, {u"戊"_qs, u"甲"_qs, u"己"_qs}}};
    const auto snapshot = std::make_shared<const SeatSnapshot>(
        u"大会"_qs, QList<SeatRound>{{u"第1回戦"_qs, first}, {u"第2回戦"_qs, second}}, 1, QHash<QString, QString>{});
    const SeatFound found = snapshot->find(u"甲"_qs, 5);
    QCOMPARE(found.total, 1);
    QCOMPARE(found.matches.at(0).places.size(), 2);
    QCOMPARE(found.matches.at(0).places.at(0).round, 0);
    QCOMPARE(found.matches.at(0).places.at(1).group, 1);
    const QString html = QString::fromUtf8(SeatFoundHtml(*snapshot, u"甲"_qs));
    QVERIFY2(html.contains(u"<span class=\"g\">2</span>組<span class=\"p\">B</span>番"_qs), qPrintable(html));
    QVERIFY(html.contains(u"<li class=\"now\">第2回戦　2組 B番（いま）</li>"_qs));
    QVERIFY(html.contains(u"<li>第1回戦　1組 A番</li>"_qs));
    QVERIFY(html.contains(u"同じ組：戊、己"_qs));
    // Someone who sits out the current round is found all the same.
    const QString out = QString::fromUtf8(
        SeatFoundHtml(SeatSnapshot(u"大会"_qs, {{u"1"_qs, second}, {u"2"_qs, first}}, 1, {}), u"戊"_qs));
    QVERIFY(out.contains(u"この回は出番がありません"_qs));
}

void SeatPageTest::everyNameAndReading_findsItsSeat()
{
    // Each of the 200 looks up their own seat from their own phone (address), by every spelling.
    for (int i = 0; i < m_people.names.size(); ++i) {
        const QString& name = m_people.names.at(i);
        const QString reading = m_people.readings.value(name);
        const QString expected = seatIn(m_people.groups, name);
        LoopbackClient phone(m_server.port(), LoopbackSource(i));
        QVERIFY(phone.isConnected());
        for (const QString& text : {name, reading, ToKatakana(reading), ToHalfWidth(reading)}) {
            const HttpReply reply = phone.request(findTarget(m_prefix, text));
            QCOMPARE(reply.status, 200);
            QVERIFY2(seatShown(reply.body, name) == expected,
                     qPrintable(QStringLiteral("%1 by %2: %3").arg(name, text, QString::fromUtf8(reply.body))));
        }
    }
}

void SeatPageTest::page_wholeTableAndResources()
{
    const HttpReply page = HttpGet(m_server.port(), m_prefix.toLatin1());
    QCOMPARE(page.status, 200);
    QCOMPARE(page.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
    verifySafetyHeaders(page);
    const QString html = QString::fromUtf8(page.body);
    for (const QString& name : m_people.names)
        QVERIFY2(html.contains(u"</b>"_qs + name + u"</li>"_qs), qPrintable(name));
    QVERIFY(html.contains(u"<html lang=\"ja\">"_qs));
    // Only the page's own files, by relative path: nothing from elsewhere.
    QVERIFY(!html.contains(u"http"_qs));
    QVERIFY(!html.contains(u"<script>"_qs));
    QVERIFY(!html.contains(u"style="_qs));

    const HttpReply style = HttpGet(m_server.port(), m_prefix.toLatin1() + "page.css");
    QCOMPARE(style.status, 200);
    QCOMPARE(style.headers.value("content-type"), QByteArray("text/css; charset=utf-8"));
    QVERIFY(style.body.contains("prefers-color-scheme: dark"));
    const HttpReply script = HttpGet(m_server.port(), m_prefix.toLatin1() + "page.js");
    QCOMPARE(script.status, 200);
    QCOMPARE(script.headers.value("content-type"), QByteArray("text/javascript; charset=utf-8"));
    // HEAD: the same headers, no body.
    const HttpReply head = HttpGet(m_server.port(), m_prefix.toLatin1(), "127.0.0.1", "HEAD");
    QCOMPARE(head.status, 200);
    QCOMPARE(head.headers.value("content-length").toLongLong(), page.body.size());
    QVERIFY(head.body.isEmpty());

    // The page with a find asked in its address, as a form sends it (a space as +), for a phone
    // without the script.
    const HttpReply asked =
        HttpGet(m_server.port(), m_prefix.toLatin1() + "?q=" + QUrl::toPercentEncoding(u"さとう"_qs) + '+' +
                                     QUrl::toPercentEncoding(u"いちろう"_qs));
    QCOMPARE(seatShown(asked.body, m_people.names.at(0)), seatIn(m_people.groups, m_people.names.at(0)));
}

void SeatPageTest::change_reachesPollingPage()
{
    LoopbackClient phone(m_server.port());
    const HttpReply first = phone.request(m_prefix.toLatin1() + "version");
    QCOMPARE(first.status, 200);
    const QByteArray tag = first.headers.value("etag");
    QVERIFY(!tag.isEmpty());
    QCOMPARE(phone.request(m_prefix.toLatin1() + "version", "GET", "If-None-Match: " + tag + "\r\n").status, 304);

    // A late arrival: the next poll says the tables changed, and the page shows the newcomer.
    GroupTable changed = m_people.groups;
    changed.append(GroupRow{QString::number(changed.size() + 1), {u"遅刻 太郎"_qs}});
    m_server.publish(SeatSnapshot::single(u"ヌワカ組合せ"_qs, changed, m_people.readings));
    const HttpReply next = phone.request(m_prefix.toLatin1() + "version", "GET", "If-None-Match: " + tag + "\r\n");
    QCOMPARE(next.status, 200);
    QVERIFY(next.headers.value("etag") != tag);
    const HttpReply found = phone.request(findTarget(m_prefix, u"遅刻"_qs));
    QCOMPARE(seatShown(found.body, u"遅刻 太郎"_qs), QStringLiteral("%1A").arg(changed.size()));
}

void SeatPageTest::names_shownAsText()
{
    const GroupTable hostile = {{u"1"_qs, {u"<script>alert(1)</script>"_qs, u"\"><img src=x>"_qs, u"O'Neil & Co"_qs}}};
    m_server.publish(SeatSnapshot::single(u"<b>大会</b>"_qs, hostile, {}));
    for (const QByteArray& target : {m_prefix.toLatin1(), findTarget(m_prefix, u"script"_qs),
                                     findTarget(m_prefix, u"img"_qs), m_prefix.toLatin1() + "?q=%22%3E%3Cimg"}) {
        const HttpReply reply = HttpGet(m_server.port(), target);
        QCOMPARE(reply.status, 200);
        QVERIFY2(!reply.body.contains("<script>alert"), reply.body.constData());
        QVERIFY(!reply.body.contains("<img"));
        QVERIFY(!reply.body.contains("<b>大会"));
    }
    const QByteArray page = HttpGet(m_server.port(), m_prefix.toLatin1()).body;
    QVERIFY(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    QVERIFY(page.contains("&quot;&gt;&lt;img src=x&gt;"));
    QVERIFY(page.contains("O&#39;Neil &amp; Co"));
}

void SeatPageTest::refusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    // The server of each row starts after this table is made: @ stands for its page's path.
    const QByteArray good = "@";
    const QByteArray wrong = "/s/" + QByteArray(32, 'f') + '/';
    const QByteArray end = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    QTest::newRow("GET the page") << "GET " + good + end + "\r\n" << 200;
    QTest::newRow("POST") << "POST " + good + end + "Content-Length: 3\r\n\r\nabc" << 405;
    QTest::newRow("PUT") << "PUT " + good + "find" + end + "Content-Length: 0\r\n\r\n" << 405;
    QTest::newRow("DELETE") << "DELETE " + good + end + "\r\n" << 405;
    QTest::newRow("OPTIONS") << "OPTIONS " + good + end + "\r\n" << 405;
    QTest::newRow("wrong token") << "GET " + wrong + end + "\r\n" << 404;
    QTest::newRow("token cut short") << "GET /s/" + QByteArray(31, 'a') + '/' + end + "\r\n" << 404;
    QTest::newRow("no token") << "GET /s/" + end + "\r\n" << 404;
    QTest::newRow("root") << "GET /" + end + "\r\n" << 404;
    QTest::newRow("token without its slash") << "GET " + good + "#" + end + "\r\n" << 404;
    QTest::newRow("dot dot") << "GET " + good + "../" + good + end + "\r\n" << 404;
    QTest::newRow("dot dot to a file") << "GET " + good + "../../../etc/passwd" + end + "\r\n" << 404;
    QTest::newRow("%2e%2e") << "GET " + good + "%2e%2e/%2e%2e/etc/passwd" + end + "\r\n" << 404;
    QTest::newRow("%2E%2E%2F") << "GET " + good + "%2E%2E%2Fpage.js" + end + "\r\n" << 404;
    QTest::newRow("resource then dot dot") << "GET " + good + "page.css/../page.js" + end + "\r\n" << 404;
    QTest::newRow("NUL in path") << "GET " + good + "%00" + end + "\r\n" << 404;
    QTest::newRow("headers just under 8 KiB") << "GET " + good + end + "X-Pad: " + QByteArray(7900, 'a') + "\r\n\r\n"
                                              << 200;
    QTest::newRow("headers over 8 KiB") << "GET " + good + end + "X-Pad: " + QByteArray(8300, 'a') + "\r\n\r\n" << 431;
    QTest::newRow("many headers over 8 KiB")
        << "GET " + good + end + QByteArray("X-A: bbbbbbbbbbbbbbbbbbbbbbbbbb\r\n").repeated(300) + "\r\n"
        << 431;
    QTest::newRow("request line over 8 KiB") << "GET " + good + "?q=" + QByteArray(8400, 'a') + end + "\r\n" << 431;
}

void SeatPageTest::refusals()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    request.replace("@#", m_prefix.chopped(1).toLatin1());
    request.replace("@", m_prefix.toLatin1());
    LoopbackClient client(m_server.port());
    QVERIFY(client.send(request));
    const HttpReply reply = client.read();
    QCOMPARE(reply.status, status);
    verifySafetyHeaders(reply);
    if (status == 405)
        QCOMPARE(reply.headers.value("allow"), QByteArray("GET, HEAD"));
    if (status == 404) {
        // Bare: nothing of the draw, the program or the token.
        QCOMPARE(reply.body, QByteArray("Not Found"));
    }
}

void SeatPageTest::requestLimitPerAddress()
{
    LoopbackClient phone(m_server.port(), LoopbackSource(7));
    const QByteArray target = m_prefix.toLatin1() + "version";
    int ok = 0;
    int refused = 0;
    HttpReply last;
    for (int i = 0; i < 3 * SeatServer::RequestsPerSecond; ++i) {
        last = phone.request(target);
        (last.status == 200 ? ok : refused) += last.status == 200 || last.status == 429 ? 1 : 0;
        if (last.status == 429) {
            verifySafetyHeaders(last);
            QCOMPARE(last.headers.value("retry-after"), QByteArray("1"));
        }
    }
    QVERIFY2(ok >= SeatServer::RequestsPerSecond && ok < 2 * SeatServer::RequestsPerSecond,
             qPrintable(QString::number(ok)));
    QVERIFY(refused > 0);
    QCOMPARE(ok + refused, 3 * SeatServer::RequestsPerSecond);
    // Another phone is not held back, and this one is served again after a second.
    QCOMPARE(HttpGet(m_server.port(), target, LoopbackSource(8)).status, 200);
    QTest::qWait(1100);
    QCOMPARE(phone.request(target).status, 200);
}

void SeatPageTest::flood_serverStaysWell()
{
    // 10,000 requests from 50 addresses, every one answered with the page's data or a refusal.
    constexpr int Requests = 10000;
    constexpr int Phones = 50;
    std::vector<std::unique_ptr<LoopbackClient>> phones;
    phones.reserve(Phones);
    for (int i = 0; i < Phones; ++i)
        phones.push_back(std::make_unique<LoopbackClient>(m_server.port(), LoopbackSource(100 + i)));
    QHash<int, int> statuses;
    const QByteArray targets[] = {m_prefix.toLatin1() + "version", findTarget(m_prefix, u"たな"_qs),
                                  "/s/" + QByteArray(32, '0') + "/", m_prefix.toLatin1()};
    for (int i = 0; i < Requests; ++i) {
        auto& phone = phones[std::size_t(i % Phones)];
        HttpReply reply = phone->request(targets[i % 4]);
        if (reply.status == 0) {
            // The server may close a connection after a refusal; a phone opens another.
            phone = std::make_unique<LoopbackClient>(m_server.port(), LoopbackSource(100 + i % Phones));
            reply = phone->request(targets[i % 4]);
        }
        ++statuses[reply.status];
    }
    QCOMPARE(statuses.value(0), 0);
    QCOMPARE(statuses.value(200) + statuses.value(404) + statuses.value(429), Requests);
    QVERIFY(statuses.value(429) > 0);
    QTest::qWait(1100);
    QCOMPARE(HttpGet(m_server.port(), m_prefix.toLatin1()).status, 200);
}

void SeatPageTest::slowAndIdleClients_dropped()
{
    LoopbackClient idle(m_server.port(), LoopbackSource(20));
    LoopbackClient slow(m_server.port(), LoopbackSource(21));
    QVERIFY(idle.isConnected() && slow.isConnected());
    QElapsedTimer clock;
    clock.start();
    const QByteArray request =
        "GET " + m_prefix.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(64, 'a');
    qsizetype sent = 0;
    bool slowClosed = false;
    // One byte every 300 ms: never idle long enough for a timeout, but never finished either.
    while (clock.elapsed() < 14000 && !slowClosed) {
        if (sent < request.size() && !slow.send(request.mid(sent++, 1)))
            slowClosed = true;
        else
            slowClosed = slow.closedWithin(300);
        // Meanwhile the server answers others at once.
        if (sent % 10 == 0)
            QCOMPARE(HttpGet(m_server.port(), m_prefix.toLatin1() + "version", LoopbackSource(22)).status, 200);
    }
    const qint64 slowAt = clock.elapsed();
    QVERIFY2(slowClosed, "a client sending a byte every 300 ms was kept past 14 s");
    QVERIFY2(slowAt >= qint64(SeatServer::RequestSeconds - 1) * 1000, qPrintable(QString::number(slowAt)));
    QVERIFY(idle.closedWithin(2000));
}

void SeatPageTest::hugeHeader_refused()
{
    LoopbackClient client(m_server.port());
    QVERIFY(client.send("GET " + m_prefix.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Huge: "));
    // The server may answer and close before all of it is sent.
    client.send(QByteArray(1 << 20, 'x') + "\r\n\r\n");
    const HttpReply reply = client.read();
    QCOMPARE(reply.status, 431);
    QCOMPARE(HttpGet(m_server.port(), m_prefix.toLatin1()).status, 200);
}

void SeatPageTest::connectionLimits()
{
    // Eight from one address; the ninth is turned away while the others stay.
    std::vector<std::unique_ptr<LoopbackClient>> open;
    for (unsigned i = 0; i < SeatServer::ConnectionsPerAddress; ++i)
        open.push_back(std::make_unique<LoopbackClient>(m_server.port(), LoopbackSource(30)));
    LoopbackClient ninth(m_server.port(), LoopbackSource(30));
    QVERIFY(ninth.closedWithin(2000));
    QCOMPARE(open.back()->request(m_prefix.toLatin1() + "version").status, 200);
    open.clear();

    // 64 from many addresses; the 65th waits unanswered until one of them closes.
    for (unsigned i = 0; i < SeatServer::MaxConnections; ++i)
        open.push_back(std::make_unique<LoopbackClient>(m_server.port(), LoopbackSource(40 + int(i) / 4)));
    // Idle, they hold their places until they time out.
    QTest::qWait(300);
    LoopbackClient extra(m_server.port(), LoopbackSource(90));
    QVERIFY(extra.send("GET " + m_prefix.toLatin1() + "version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    QCOMPARE(extra.read(1000).status, 0);
    open.pop_back();
    QCOMPARE(extra.read(3000).status, 200);
}

void SeatPageTest::manyPhones_takeTurns()
{
    // 200 phones poll three times each, keeping their connection while the server lets them: every
    // poll is answered, none waits behind the connections of others.
    std::vector<LoopbackPhone> phones;
    phones.reserve(200);
    for (int i = 0; i < 200; ++i)
        phones.emplace_back(m_server.port(), LoopbackSource(i));
    int answered = 0;
    int closed = 0;
    for (int round = 0; round < 3; ++round) {
        for (LoopbackPhone& phone : phones) {
            const HttpReply reply = phone.request(m_prefix.toLatin1() + "version");
            answered += reply.status == 200 ? 1 : 0;
            closed += reply.keepsConnection() ? 0 : 1;
        }
    }
    QCOMPARE(answered, 600);
    QVERIFY(closed > 0);
}

void SeatPageTest::visitors_countPageLoads()
{
    QCOMPARE(m_server.visitorCount(), 0);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(HttpGet(m_server.port(), m_prefix.toLatin1(), LoopbackSource(60 + i)).status, 200);
        QCOMPARE(HttpGet(m_server.port(), m_prefix.toLatin1(), LoopbackSource(60 + i)).status, 200);
    }
    // Polls and finds, and a wrong token, load no page.
    QCOMPARE(HttpGet(m_server.port(), m_prefix.toLatin1() + "version", LoopbackSource(70)).status, 200);
    QCOMPARE(HttpGet(m_server.port(), findTarget(m_prefix, u"た"_qs), LoopbackSource(71)).status, 200);
    QCOMPARE(HttpGet(m_server.port(), "/s/" + QByteArray(32, '1') + '/', LoopbackSource(72)).status, 404);
    QCOMPARE(m_server.visitorCount(), 3);
    m_server.stop();
    QCOMPARE(m_server.visitorCount(), 0);
}

void SeatPageTest::port_takenGoesToNext()
{
    // The port this server holds is taken for the next, which goes on to the one after it.
    const quint16 taken = m_server.port();
    SeatServer second;
    second.start(taken, snapshotOf(m_people));
    QVERIFY(second.port() != taken);
    QVERIFY(second.port() > taken && second.port() < taken + SeatServer::PortsTried);
    QVERIFY(second.token() != m_server.token());
    QCOMPARE(HttpGet(second.port(), m_server.path().toLatin1()).status, 404);
    QCOMPARE(HttpGet(second.port(), second.path().toLatin1()).status, 200);
    second.stop();
    QVERIFY(!second.isRunning());
    QCOMPARE(HttpGet(second.port(), second.path().toLatin1()).status, 0);
}

QTEST_GUILESS_MAIN(SeatPageTest)
#include "tst_seatpage.moc"
