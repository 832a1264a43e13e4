// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "paste.h"

#include "host.h"
#include "namecleaner.h"
#include "namelist.h"
#include "roster.h"
#include "separator.h"
#include "textinput.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string_view>

namespace {

void foldSpaces(QString& text)
{
    text.replace(u'\u3000', u' ');
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

char32_t codePointBefore(QStringView text, qsizetype at)
{
    if (text[at - 1].isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return text[at - 1].unicode();
}

// A kanji (々 among them) or a Latin letter of either width: a name that runs on into one is part of
// someone else's name.
bool continuesName(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Han || (script == QChar::Script_Latin && QChar::isLetter(c));
}

bool runsOn(QStringView text, qsizetype end)
{
    return end < text.size() && continuesName(codePointAt(text, end));
}

// お休み before 休み, so that blanking leaves no お behind.
constexpr std::array<std::u16string_view, 4> AbsenceWords{u"欠席", u"不参加", u"お休み", u"休み"};

bool saysAbsent(QStringView line)
{
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if ((c == u'欠' && line[i + 1] == u'席') || (c == u'休' && line[i + 1] == u'み') ||
            (c == u'不' && line.sliced(i).startsWith(u"不参加")))
            return true;
    }
    return false;
}

// The absence words become 、 one for one, so that a name before them ends at punctuation and the
// positions stay.
void blankAbsence(QString& line)
{
    QChar* chars = line.data();
    for (qsizetype i = 0; i < line.size(); ++i) {
        for (const std::u16string_view word : AbsenceWords) {
            const QStringView w(word.data(), qsizetype(word.size()));
            if (QStringView(line).sliced(i).startsWith(w)) {
                std::fill_n(chars + i, w.size(), QChar(u'、'));
                i += w.size() - 1;
                break;
            }
        }
    }
}

// Between names of several people on one line; a name never spans one of these.
bool isNameBreak(QChar c)
{
    return c == u'、' || c == u',' || c == u'，' || c == u'・' || c == u'/';
}

// Words of a reply that may follow a family name and a space: `山本 参加します`.
bool startsReplyWord(QStringView text)
{
    static constexpr std::array<std::u16string_view, 7> Words{u"参加", u"出席", u"遅刻", u"遅れ",
                                                              u"途中", u"早退", u"見学"};
    return std::any_of(Words.begin(), Words.end(), [&](std::u16string_view w) {
        return text.startsWith(QStringView(w.data(), qsizetype(w.size())));
    });
}

// What may follow a family name that stands for the whole name. After spaces, a kanji or a Latin
// letter begins a given name, unless it begins a word of a reply: the line names someone the member
// list may not hold.
bool endsFamilyName(QStringView line, qsizetype end)
{
    if (end >= line.size())
        return true;
    const char32_t c = codePointAt(line, end);
    if (QChar::isSpace(c)) {
        while (end < line.size() && line[end].isSpace())
            ++end;
        return !runsOn(line, end) || startsReplyWord(line.sliced(end));
    }
    if (QChar::isPunct(c))
        return true;
    static constexpr std::array<std::u16string_view, 8> Honorifics{u"です", u"さん",   u"様", u"君",
                                                                   u"くん", u"ちゃん", u"氏", u"先生"};
    const QStringView rest = line.sliced(end);
    return std::any_of(Honorifics.begin(), Honorifics.end(), [&](std::u16string_view h) {
        return rest.startsWith(QStringView(h.data(), qsizetype(h.size())));
    });
}

} // namespace

// A compressed trie (radix tree) over all member names, in UTF-16 code units: every edge carries a
// label, and a node stands only where names part or end. Each node keeps the lowest member index
// among the names that end there. Walking the tree from each position of a field finds every name
// that starts there, so one pass over the field, at a cost set by the field and the name lengths
// and not by the number of members, finds the names it contains and which of them lie inside
// another: at one start every name but the longest is a prefix of it, and the longest lies inside
// a name that started earlier exactly when it ends no later than that one.
//
// Built once per name list: build() sorts the names by code units and inserts them with a stack (only
// the previous name's path can be shared), making Node and Edge records; layOut() then packs the tree
// into one array of Slot pairs, m_slots, for the search. A Slot means one of three things by where it
// stands in a node: its first header slot {member, edge layout}, its second {label start, length}
// (the label's text is in m_chars), or one edge {first character, child} (see the picture at Slot).
// Searched through one walk, follow(): lookup() takes the node where the whole text ends, startingAt()
// every node with a member on the way; pick() tries lookup() on the trimmed text, then startingAt()
// from each position, marking in m_mark (by search generation, so never cleared between searches)
// every name found to lie inside another.
class PasteMatcher::Automaton
{
public:
    static constexpr int None = std::numeric_limits<int>::max();

    explicit Automaton(const QStringList& names) : m_mark(std::size_t(names.size()), 0) { build(names); }

    // The member that text names, or None: the one whose name equals text trimmed of spaces, else
    // the lowest index among the names in text that lie inside no other name in it.
    int pick(QStringView text)
    {
        return pick(text, [](qsizetype) { return true; });
    }

    // The same, where a name counts only where it ends at a place that accept(end) takes; a name
    // that does not count still makes the names inside it give way.
    template <class Accept> int pick(QStringView text, const Accept& accept)
    {
        const int exact = lookup(TrimSpaces(text));
        if (exact != None)
            return exact;
        if (++m_generation == 0) {
            std::fill(m_mark.begin(), m_mark.end(), 0);
            m_generation = 1;
        }
        m_candidates.clear();
        qsizetype reach = 0; // the furthest end of a name that started earlier
        for (qsizetype start = 0; start < text.size(); ++start) {
            int longest = None;
            qsizetype end = 0;
            // Every name at this start but the longest is a prefix of it, so lies inside it.
            startingAt(text, start, [&](int member, qsizetype at) {
                if (longest != None)
                    mark(longest) = m_generation;
                longest = member;
                end = at;
            });
            if (longest == None)
                continue;
            if (end <= reach) {
                mark(longest) = m_generation;
            } else {
                if (accept(end))
                    m_candidates.push_back(longest);
                reach = end;
            }
        }
        int best = None;
        for (int member : m_candidates) {
            if (mark(member) != m_generation)
                best = std::min(best, member);
        }
        return best;
    }

    // Calls each(index, end) for every name that starts at start in text, shortest first.
    template <class Each> void startingAt(QStringView text, qsizetype start, const Each& each) const
    {
        follow(text, start, [&](int node, qsizetype end) {
            if (memberAt(node) != None)
                each(memberAt(node), end);
        });
    }

private:
    // The tree as it grows: labels are stretches of the name buffer.
    struct Node
    {
        int best = None;
        int inEdge = -1;
        qsizetype depth = 0;
    };
    struct Edge
    {
        int from;
        int to;
        int start; // label: chars[start, start + length)
        int length;
    };

    // The tree as it is searched, in one array. A node is two header slots, {lowest member index
    // ending here, edge layout} and {start, length} of the label of the edge that leads to it, then its
    // edges, one slot {first character, child node} each. A narrow node (up to Narrow edges) lists them
    // for a short scan; a wide one holds them in an open-addressing table of a power-of-two size, so
    // that finding a child costs the same however many names share the prefix:
    //
    //   m_slots: | best, 2 | start, len | 'A', n1 | 'B', n2 | best, -16 | start, len | 16 table slots ... |
    //              ^ node (narrow, 2 edges)                    ^ node (wide)
    //
    // A child is named by the index of its first header slot; its label's first character is the one
    // in the parent's edge slot, the rest is m_chars[start + 1, start + len).
    struct Slot
    {
        int first;
        int second; // first header slot: edge count when narrow, -(table size) when wide
    };
    static constexpr int Header = 2;
    static constexpr int Narrow = 8;
    static constexpr int EmptyChar = -1;

    // The tree and the marks are addressed by the int indexes that the tree itself stores.
    Slot& slot(int index) { return m_slots.data()[index]; }
    const Slot& slot(int index) const { return m_slots.data()[index]; }
    // What the slots of a node hold, by name.
    struct Label
    {
        int start;
        int length;
    };
    int memberAt(int node) const { return slot(node).first; }
    Label labelOf(int node) const { return {slot(node + 1).first, slot(node + 1).second}; }
    unsigned& mark(int member) { return m_mark.data()[member]; }

    static int tableSize(int edges)
    {
        int size = 2 * Narrow;
        while (size < edges + edges / 2)
            size *= 2;
        return size;
    }

    static std::size_t hashChar(int c, int size)
    {
        return std::size_t((unsigned(c) * 2654435761u) >> 8) & std::size_t(size - 1);
    }

    // The child of node along character c, or -1.
    int find(int node, char16_t c) const
    {
        const Slot* edges = m_slots.data() + node + Header;
        const int layout = slot(node).second;
        if (layout >= 0) {
            for (int i = 0; i < layout; ++i) {
                if (edges[i].first == int(c))
                    return edges[i].second;
            }
            return -1;
        }
        const int size = -layout;
        for (std::size_t at = hashChar(c, size);; at = (at + 1) & std::size_t(size - 1)) {
            if (edges[at].first == int(c))
                return edges[at].second;
            if (edges[at].first == EmptyChar)
                return -1;
        }
    }

    // The lowest member index whose name is text, or None.
    int lookup(QStringView text) const
    {
        int member = None;
        follow(text, 0, [&](int node, qsizetype end) {
            if (end == text.size())
                member = memberAt(node);
        });
        return member;
    }

    // Walks down from the root along text from start, edge by edge while whole labels match, and
    // calls reached(node, end) at each node, end being where its path ends in text.
    template <class Reached> void follow(QStringView text, qsizetype start, const Reached& reached) const
    {
        int node = 0;
        qsizetype i = start;
        while (i < text.size()) {
            const int next = find(node, text[i].unicode());
            if (next < 0)
                return;
            const Label label = labelOf(next);
            if (label.length > text.size() - i ||
                !std::equal(m_chars.data() + label.start + 1, m_chars.data() + label.start + label.length,
                            text.utf16() + i + 1))
                return;
            i += label.length;
            node = next;
            reached(node, i);
        }
    }

    // Inserting the names in code-unit order means that only the path of the previous name can be
    // shared, and that every node's edges come in character order: the tree is built with a stack.
    void build(const QStringList& names)
    {
        // Sorted by the first eight code units packed into one number, most names part there; the
        // rest of the names only where those are alike.
        struct Keyed
        {
            quint64 high; // code units 0-3
            quint64 low;  // code units 4-7
            int index;
        };
        const auto packed = [](const QString& name, qsizetype from) {
            quint64 key = 0;
            for (qsizetype k = from; k < from + 4; ++k)
                key = (key << 16) | (k < name.size() ? name[k].unicode() : 0u);
            return key;
        };
        std::vector<Keyed> keyed(std::size_t(names.size()));
        for (int i = 0; i < int(names.size()); ++i)
            keyed[std::size_t(i)] = {packed(names.at(i), 0), packed(names.at(i), 4), i};
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            const QString& x = names.at(a.index);
            const QString& y = names.at(b.index);
            const auto end = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
            if (end.first != x.end() && end.second != y.end())
                return end.first->unicode() < end.second->unicode();
            return x.size() != y.size() ? x.size() < y.size() : a.index < b.index;
        });
        std::vector<int> order(keyed.size());
        std::transform(keyed.begin(), keyed.end(), order.begin(), [](const Keyed& k) { return k.index; });
        // The names in that order too, so that the labels along a path lie close together.
        std::vector<int> offset(std::size_t(names.size()), 0);
        qsizetype total = 0;
        for (const QString& name : names)
            total += name.size();
        m_chars.resize(std::size_t(total));
        int at = 0;
        for (int index : order) {
            const QString& name = names.at(index);
            offset[std::size_t(index)] = at;
            std::copy_n(name.utf16(), name.size(), m_chars.begin() + at);
            at += int(name.size());
        }
        const auto nameAt = [&](int i) {
            return QStringView(m_chars.data() + offset[std::size_t(i)], names.at(i).size());
        };

        // Each name adds at most one node where it ends and one where it parts from the previous.
        std::vector<Node> nodes(1);
        nodes.reserve(2 * order.size() + 1);
        std::vector<Edge> edges;
        edges.reserve(2 * order.size());
        std::vector<int> path{0}; // the previous name's nodes, root first
        QStringView previous;
        for (int index : order) {
            const QStringView name = nameAt(index);
            qsizetype shared = 0;
            while (shared < name.size() && shared < previous.size() && name[shared] == previous[shared])
                ++shared;
            int below = -1;
            while (nodes[std::size_t(path.back())].depth > shared) {
                below = path.back();
                path.pop_back();
            }
            if (nodes[std::size_t(path.back())].depth < shared) {
                // The names part inside an edge: split it with a node where they part.
                const int parent = path.back();
                const int middle = int(nodes.size());
                Edge& upper = edges[std::size_t(nodes[std::size_t(below)].inEdge)];
                const int head = int(shared - nodes[std::size_t(parent)].depth);
                const Edge lower{middle, below, upper.start + head, upper.length - head};
                upper.to = middle;
                upper.length = head;
                nodes.push_back({None, nodes[std::size_t(below)].inEdge, shared});
                nodes[std::size_t(below)].inEdge = int(edges.size());
                edges.push_back(lower);
                path.push_back(middle);
            }
            int end = path.back();
            if (name.size() > shared) {
                end = int(nodes.size());
                nodes.push_back({None, int(edges.size()), name.size()});
                edges.push_back(
                    {path.back(), end, offset[std::size_t(index)] + int(shared), int(name.size() - shared)});
                path.push_back(end);
            }
            nodes[std::size_t(end)].best = std::min(nodes[std::size_t(end)].best, index);
            previous = name;
        }
        layOut(nodes, edges);
    }

    void layOut(const std::vector<Node>& nodes, const std::vector<Edge>& edges)
    {
        // Each node's edges in the order they were made (character order, a split edge keeping its
        // place), then every node's place: its header, then its list or table.
        std::vector<int> first(nodes.size() + 1, 0);
        for (const Edge& e : edges)
            ++first[std::size_t(e.from) + 1];
        for (std::size_t i = 1; i < first.size(); ++i)
            first[i] += first[i - 1];
        std::vector<int> place(nodes.size() + 1, 0);
        for (std::size_t node = 0; node < nodes.size(); ++node) {
            const int count = first[node + 1] - first[node];
            place[node + 1] = place[node] + Header + (count <= Narrow ? count : tableSize(count));
        }
        m_slots.assign(std::size_t(place.back()), {EmptyChar, -1});
        for (std::size_t node = 0; node < nodes.size(); ++node) {
            const int count = first[node + 1] - first[node];
            slot(place[node]) = {nodes[node].best, count <= Narrow ? count : -tableSize(count)};
            const int in = nodes[node].inEdge;
            slot(place[node] + 1) =
                in < 0 ? Slot{0, 0} : Slot{edges[std::size_t(in)].start, edges[std::size_t(in)].length};
        }
        std::vector<int> filled(nodes.size(), 0);
        for (const Edge& e : edges) {
            const int at = place[std::size_t(e.from)] + Header;
            const int c = m_chars[std::size_t(e.start)];
            const int layout = slot(place[std::size_t(e.from)]).second;
            std::size_t entry = 0;
            if (layout >= 0) {
                entry = std::size_t(filled[std::size_t(e.from)]++);
            } else {
                const int size = -layout;
                entry = hashChar(c, size);
                while (slot(at + int(entry)).first != EmptyChar)
                    entry = (entry + 1) & std::size_t(size - 1);
            }
            slot(at + int(entry)) = {c, place[std::size_t(e.to)]};
        }
    }

    std::vector<char16_t> m_chars; // every name, one after the other: the edge labels
    std::vector<Slot> m_slots;
    // For one search: the members found to lie inside another name (marked with its generation),
    // and the longest name at each start that reached further than those before it.
    std::vector<unsigned> m_mark;
    unsigned m_generation = 0;
    std::vector<int> m_candidates;
};

PasteMatcher::PasteMatcher(const NameList& members, NameList& participants)
    : m_members(members), m_participants(participants), m_automaton(std::make_unique<Automaton>(members.names())),
      m_picked(std::size_t(members.count()), false)
{
}

PasteMatcher::~PasteMatcher() = default;

void PasteMatcher::pick(int member)
{
    if (!m_picked[std::size_t(member)]) {
        m_picked[std::size_t(member)] = true;
        m_pending.push_back(member);
    }
}

int PasteMatcher::fieldMember(QStringView line, QStringView sep) const
{
    const auto match = [&](QStringView field) { return field.isEmpty() ? Automaton::None : m_automaton->pick(field); };
    if (sep.isEmpty())
        return match(line);
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = line.indexOf(sep, start);
        if (at < 0)
            break;
        const int member = match(line.sliced(start, at - start));
        if (member != Automaton::None)
            return member;
        start = at + sep.size();
    }
    return match(line.sliced(start));
}

bool PasteMatcher::several(QStringView line, PastedLine& result)
{
    // The line's words, and whether a name break stands before each: a name may span only spaces.
    std::vector<Word>& words = m_words;
    words.clear();
    bool afterBreak = false;
    for (qsizetype i = 0; i < line.size();) {
        if (isSpaceOrTab(line[i]) || isNameBreak(line[i])) {
            afterBreak = afterBreak || isNameBreak(line[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !isSpaceOrTab(line[end]) && !isNameBreak(line[end]))
            ++end;
        words.push_back({line.sliced(i, end - i), afterBreak});
        afterBreak = false;
        i = end;
    }
    if (words.size() < 2)
        return false;
    if (m_longestKey < 0) {
        m_longestKey = 0;
        const QStringList& keys = personKeys();
        m_keys.reserve(keys.size());
        for (int i = 0; i < int(keys.size()); ++i) {
            const QString& key = keys.at(i);
            if (!key.isEmpty() && !m_keys.contains(key)) {
                m_keys.insert(key, i);
                m_longestKey = std::max(m_longestKey, key.size());
            }
        }
    }
    // The fewest names that the words make, each name of at most MaxWords words in a row.
    constexpr std::size_t MaxWords = 8;
    constexpr int Unreached = std::numeric_limits<int>::max();
    const std::size_t n = words.size();
    std::vector<int>& fewest = m_fewest;
    fewest.assign(n + 1, Unreached);
    std::vector<std::pair<std::size_t, int>>& step = m_step; // the first word of the last name, and its member
    step.resize(n + 1);
    fewest[0] = 0;
    QString& key = m_key;
    for (std::size_t from = 0; from < n; ++from) {
        if (fewest[from] == Unreached)
            continue;
        key.resize(0); // keeps its room, unlike clear()
        for (std::size_t to = from; to < std::min(n, from + MaxWords); ++to) {
            if (to > from && words[to].afterBreak)
                break;
            key += words[to].text;
            if (key.size() > m_longestKey)
                break;
            const auto found = m_keys.constFind(key);
            if (found != m_keys.constEnd() && fewest[from] + 1 < fewest[to + 1]) {
                fewest[to + 1] = fewest[from] + 1;
                step[to + 1] = {from, found.value()};
            }
        }
    }
    if (fewest[n] == Unreached || fewest[n] < 2)
        return false;
    result.outcome = PastedLine::Outcome::Named;
    result.rule = PastedLine::Rule::Several;
    for (std::size_t at = n; at > 0; at = step[at].first)
        result.members.push_back(step[at].second);
    std::reverse(result.members.begin(), result.members.end());
    return true;
}

bool PasteMatcher::wholeLine(QStringView line, PastedLine& result)
{
    if (!m_folded) {
        QStringList names = m_members.names();
        for (QString& name : names)
            foldSpaces(name);
        m_folded = std::make_unique<Automaton>(names);
    }
    m_scratch.resize(0);
    m_scratch.append(line);
    foldSpaces(m_scratch);
    const int member = m_folded->pick(m_scratch, [&](qsizetype end) { return !runsOn(line, end); });
    if (member == Automaton::None)
        return false;
    result = {PastedLine::Outcome::Named, PastedLine::Rule::WholeLine, {member}};
    return true;
}

const QStringList& PasteMatcher::personKeys()
{
    if (m_personKeys.isEmpty() && m_members.count() > 0) {
        m_personKeys.reserve(m_members.count());
        for (const QString& name : m_members.names())
            m_personKeys.append(PersonKey(name));
    }
    return m_personKeys;
}

void PasteMatcher::stripSpaces(QStringView line)
{
    m_scratch.resize(line.size());
    m_positions.resize(std::size_t(line.size()));
    QChar* out = m_scratch.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!isSpaceOrTab(line[i])) {
            out[kept] = line[i];
            m_positions[std::size_t(kept++)] = i;
        }
    }
    m_scratch.truncate(kept);
}

bool PasteMatcher::runsOnSomewhere(QStringView line, int member)
{
    stripSpaces(line);
    const QString& key = personKeys().at(member);
    if (key.isEmpty())
        return false;
    for (qsizetype at = m_scratch.indexOf(key); at >= 0; at = m_scratch.indexOf(key, at + 1)) {
        if (runsOn(line, m_positions[std::size_t(at + key.size() - 1)] + 1))
            return true;
    }
    return false;
}

bool PasteMatcher::spacesAside(QStringView line, PastedLine& result)
{
    if (!m_stripped)
        m_stripped = std::make_unique<Automaton>(personKeys());
    stripSpaces(line);
    const int member = m_stripped->pick(
        m_scratch, [&](qsizetype end) { return !runsOn(line, m_positions[std::size_t(end - 1)] + 1); });
    if (member == Automaton::None)
        return false;
    result = {PastedLine::Outcome::Named, PastedLine::Rule::SpacesAside, {member}};
    return true;
}

bool PasteMatcher::familyName(QStringView line, PastedLine& result)
{
    if (!m_families) {
        QHash<QString, int> ids;
        QStringList families;
        for (int i = 0; i < m_members.count(); ++i) {
            const QStringView name = TrimSpaces(m_members.at(i));
            const auto space =
                std::find_if(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'\u3000'; });
            if (space == name.end())
                continue;
            const QString family = name.first(space - name.begin()).toString();
            auto id = ids.constFind(family);
            if (id == ids.constEnd()) {
                id = ids.insert(family, int(families.size()));
                families.append(family);
                m_familyMembers.emplace_back();
            }
            m_familyMembers[std::size_t(id.value())].push_back(i);
        }
        m_families = std::make_unique<Automaton>(families);
    }
    for (qsizetype start = 0; start < line.size(); ++start) {
        if (start > 0 && continuesName(codePointBefore(line, start)))
            continue;
        int family = -1;
        m_families->startingAt(line, start, [&](int id, qsizetype end) {
            if (endsFamilyName(line, end))
                family = id;
        });
        if (family < 0)
            continue;
        const std::vector<int>& members = m_familyMembers[std::size_t(family)];
        // Members who are one person (their names differ only in spaces) are no choice.
        const QStringList& keys = personKeys();
        const bool onePerson = std::all_of(members.begin() + 1, members.end(),
                                           [&](int member) { return keys.at(member) == keys.at(members.front()); });
        if (onePerson) {
            // Its whole name running on into another shows someone else of that family.
            if (runsOnSomewhere(line, members.front()))
                return false;
            result.rule = PastedLine::Rule::FamilyName;
            result.outcome = PastedLine::Outcome::Named;
            result.members = {members.front()};
        } else {
            result.rule = PastedLine::Rule::FamilyName;
            result.outcome = PastedLine::Outcome::Ambiguous;
            result.members = members;
        }
        return true;
    }
    return false;
}

PastedLine PasteMatcher::ProcessLine(QStringView line, QStringView sep)
{
    PastedLine result;
    if (line.isEmpty())
        return result;
    QStringView composed = line;
    if (!IsPlainlyComposed(line)) {
        if (HasLongMarkRun(line))
            return result;
        m_line = ComposeName(line);
        composed = m_line;
    }
    const bool absent = saysAbsent(composed);
    const int member = fieldMember(composed, sep);
    if (member != Automaton::None) {
        result = {PastedLine::Outcome::Named, PastedLine::Rule::Field, {member}};
    } else {
        QStringView work = composed;
        if (absent) {
            m_work = composed.toString();
            blankAbsence(m_work);
            work = m_work;
        }
        // Without spaces, and in one field, the whole line is the field already read.
        const bool oneField =
            !absent && (sep.isEmpty() || !work.contains(sep)) &&
            std::none_of(work.begin(), work.end(), [](QChar c) { return c == u' ' || c == u'\u3000'; });
        // Several names first: the whole line would take the first of them alone.
        if (!several(work, result) && (oneField || !wholeLine(work, result)) && !spacesAside(work, result))
            familyName(work, result);
    }
    if (absent && result.outcome != PastedLine::Outcome::Unnamed) {
        result.outcome = PastedLine::Outcome::Absent;
    } else if (result.outcome == PastedLine::Outcome::Named) {
        for (const int picked : result.members)
            pick(picked);
    }
    return result;
}

void PasteMatcher::finish()
{
    QStringList fresh;
    fresh.reserve(qsizetype(m_pending.size()));
    // The fresh names by person, in an open-addressing table of twice their number; each slot holds
    // the upper half of the name's hash beside its place in fresh, so that a probe rarely has to
    // read another name.
    int bits = 1;
    while ((std::size_t(1) << bits) < 2 * m_pending.size())
        ++bits;
    const std::size_t size = std::size_t(1) << bits;
    std::vector<quint64> people(size, 0);
    for (const int index : m_pending) {
        const QString& name = m_members.at(index);
        if (m_participants.contains(name))
            continue;
        const quint64 hash = quint64(PersonHash(name)) * 0x9e3779b97f4a7c15u;
        const quint64 tag = hash & 0xffffffff00000000u;
        std::size_t at = std::size_t(hash >> (64 - bits));
        for (; people[at] != 0; at = (at + 1) & (size - 1)) {
            if ((people[at] & 0xffffffff00000000u) == tag &&
                SamePerson(fresh.at(qsizetype(people[at] & 0xffffffffu) - 1), name))
                break;
        }
        if (people[at] == 0) {
            fresh.append(name);
            people[at] = tag | quint64(fresh.size());
        }
    }
    m_pending.clear();
    m_participants.appendAll(fresh);
}

namespace {

// The report shows a line whole as long as it could be a name: the same bound as the lists'.
QString shortened(QStringView line)
{
    if (line.size() <= MaxNameLength)
        return line.toString();
    const qsizetype cut = line[MaxNameLength - 1].isHighSurrogate() ? MaxNameLength - 1 : MaxNameLength;
    return line.first(cut).toString() + u'…';
}

QString kindText(const QString& heading, const QStringList& firstLines, qsizetype count)
{
    QString text = heading;
    for (qsizetype i = 0; i < std::min(UnnamedShown, firstLines.size()); ++i) {
        text += u'\n';
        text += firstLines.at(i);
    }
    if (count > UnnamedShown)
        text += QStringLiteral("\nほか %1 件").arg(count - UnnamedShown);
    return text;
}

// Nothing but white space, invisible characters and the characters that may separate fields: no
// name could be missing.
bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        return c.isSpace() || c == u',' || c == u':' || (c >= u'\u200b' && c <= u'\u200d') || c == u'\u2060' ||
               c == u'\ufeff';
    });
}

} // namespace

QString UnnamedLinesMessage(const QStringList& firstLines, qsizetype count)
{
    QStringList shown;
    for (qsizetype i = 0; i < std::min(UnnamedShown, firstLines.size()); ++i)
        shown.append(shortened(firstLines.at(i)));
    return kindText(QStringLiteral("登録されていない名前が %1 件ありました。").arg(count), shown, count);
}

void PasteReport::addUnnamed(QStringView line)
{
    if (isBlank(line))
        return;
    if (++m_unnamed.count <= UnnamedShown)
        m_unnamed.first.append(line.toString());
}

void PasteReport::addAmbiguous(QStringView line, const QStringList& candidates)
{
    if (++m_ambiguous.count > UnnamedShown)
        return;
    QString entry = shortened(line) + u'：';
    entry += candidates.first(std::min(CandidatesShown, candidates.size())).join(u'、');
    if (candidates.size() > CandidatesShown)
        entry += QStringLiteral("、ほか %1 人").arg(candidates.size() - CandidatesShown);
    m_ambiguous.first.append(entry);
}

void PasteReport::addAbsent(QStringView line)
{
    if (++m_absent.count <= UnnamedShown)
        m_absent.first.append(shortened(line));
}

bool PasteReport::isEmpty() const
{
    return m_unnamed.count == 0 && m_ambiguous.count == 0 && m_absent.count == 0;
}

QString PasteReport::message() const
{
    QStringList kinds;
    if (m_unnamed.count > 0)
        kinds.append(UnnamedLinesMessage(m_unnamed.first, m_unnamed.count));
    if (m_ambiguous.count > 0)
        kinds.append(kindText(QStringLiteral("複数の人に当てはまる名前が %1 件ありました。"
                                             "登録者の一覧から選んで追加してください。")
                                  .arg(m_ambiguous.count),
                              m_ambiguous.first, m_ambiguous.count));
    if (m_absent.count > 0)
        kinds.append(
            kindText(QStringLiteral("欠席の連絡が %1 件ありました。この人たちは追加していません。").arg(m_absent.count),
                     m_absent.first, m_absent.count));
    return kinds.join(QStringLiteral("\n\n"));
}

QString PasteSeparator(QStringView pasted)
{
    // Only the first 500 characters count, composed: composing shrinks a text at most to a quarter.
    qsizetype cut = std::min(pasted.size(), qsizetype(4 * 500));
    if (cut < pasted.size() && pasted[cut - 1].isHighSurrogate())
        --cut;
    return GetSepStr_(ComposeName(pasted.first(cut)));
}

void PasteParticipants(Host& host, Roster& roster)
{
    const QString pasted = host.ClipboardGetText();
    if (pasted.isEmpty())
        return;
    const QString sep = PasteSeparator(pasted);
    const NameList& members = roster.lstMen();
    PasteMatcher matcher(members, roster.lstPlay());
    PasteReport report;
    qsizetype at = 0;
    while (at < pasted.size()) {
        const QStringView line = NextLine(pasted, at);
        const PastedLine read = matcher.ProcessLine(line, sep);
        switch (read.outcome) {
        case PastedLine::Outcome::Unnamed:
            report.addUnnamed(line);
            break;
        case PastedLine::Outcome::Ambiguous: {
            QStringList candidates;
            for (const int member : read.members)
                candidates.append(members.at(member));
            report.addAmbiguous(line, candidates);
            break;
        }
        case PastedLine::Outcome::Absent:
            report.addAbsent(line);
            break;
        case PastedLine::Outcome::Named:
            break;
        }
    }
    try {
        matcher.finish();
    } catch (const ListFullError& e) {
        ShowError(host, e.description());
    }
    roster.Refresh();
    if (!report.isEmpty())
        host.MessageBox(report.message(), MsgIcon::Information, MsgButtons::Ok);
}
