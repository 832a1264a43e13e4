// Tavlo — draws the day's groupings of a competition.
#include "paste.h"

#include "host.h"
#include "namelist.h"
#include "roster.h"
#include "separator.h"

#include <algorithm>
#include <limits>
#include <numeric>

// A trie over all member names (UTF-16 code units). Every state keeps the lowest member index among
// the names that end there; walking it from each position of a field finds the first member in member
// order that the field contains, at a cost set by the field and the name lengths, not by the number
// of members.
class PasteMatcher::Automaton
{
public:
    static constexpr int None = std::numeric_limits<int>::max();

    explicit Automaton(const QStringList& names) { buildTrie(names); }

    // The lowest member index whose name occurs in text, or None.
    int firstMemberIn(QStringView text) const
    {
        int best = m_states[0].best;
        for (qsizetype start = 0; start < text.size(); ++start) {
            int state = 0;
            for (qsizetype i = start; i < text.size(); ++i) {
                state = child(state, text[i].unicode());
                if (state < 0)
                    break;
                best = std::min(best, m_states[std::size_t(state)].best);
            }
        }
        return best;
    }

private:
    struct Edge
    {
        int from;
        char16_t c;
        int to;
    };

    struct State
    {
        int firstEdge = 0; // its edges: [firstEdge, next state's firstEdge)
        int best = None;
    };

    struct Target
    {
        char16_t c;
        int to;
    };

    // Inserting the names in code-unit order makes every state's edges come in character order and
    // the shared prefix with the previous name the only part of the path to reuse: no lookups.
    void buildTrie(const QStringList& names)
    {
        // All names in one buffer: the sort then reads one compact block instead of a heap block per name.
        std::vector<qsizetype> offset(std::size_t(names.size()) + 1, 0);
        for (qsizetype i = 0; i < names.size(); ++i)
            offset[std::size_t(i) + 1] = offset[std::size_t(i)] + names.at(i).size();
        std::vector<char16_t> chars(std::size_t(offset.back()));
        for (qsizetype i = 0; i < names.size(); ++i)
            std::copy_n(names.at(i).utf16(), names.at(i).size(), chars.begin() + offset[std::size_t(i)]);
        const auto nameAt = [&](int i) {
            return QStringView(chars.data() + offset[std::size_t(i)],
                               offset[std::size_t(i) + 1] - offset[std::size_t(i)]);
        };
        std::vector<int> order(std::size_t(names.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const QStringView x = nameAt(a);
            const QStringView y = nameAt(b);
            const auto end = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
            if (end.first != x.end() && end.second != y.end())
                return end.first->unicode() < end.second->unicode();
            return x.size() != y.size() ? x.size() < y.size() : a < b;
        });

        std::vector<Edge> edges;
        m_states.push_back({});
        std::vector<int> path{0}; // states along the previous name, path[d] at depth d
        QStringView previous;
        for (int index : order) {
            const QStringView name = nameAt(index);
            qsizetype shared = 0;
            while (shared < name.size() && shared < previous.size() && name[shared] == previous[shared])
                ++shared;
            path.resize(std::size_t(shared) + 1);
            for (qsizetype d = shared; d < name.size(); ++d) {
                const int next = int(m_states.size());
                m_states.push_back({});
                edges.push_back({path.back(), name[d].unicode(), next});
                path.push_back(next);
            }
            int& best = m_states[std::size_t(path[std::size_t(name.size())])].best;
            best = std::min(best, index);
            previous = name;
        }

        // Group the edges by state with a stable counting sort, keeping their character order.
        std::vector<int> first(m_states.size() + 1, 0);
        for (const Edge& e : edges)
            ++first[std::size_t(e.from) + 1];
        for (std::size_t i = 1; i < first.size(); ++i)
            first[i] += first[i - 1];
        for (std::size_t i = 0; i < m_states.size(); ++i)
            m_states[i].firstEdge = first[i];
        m_edgeEnd = first.back();
        m_targets.resize(edges.size());
        for (const Edge& e : edges)
            m_targets[std::size_t(first[std::size_t(e.from)]++)] = {e.c, e.to};
    }

    int edgesEnd(int state) const
    {
        return std::size_t(state) + 1 < m_states.size() ? m_states[std::size_t(state) + 1].firstEdge : m_edgeEnd;
    }

    int child(int state, char16_t c) const
    {
        const auto begin = m_targets.begin() + m_states[std::size_t(state)].firstEdge;
        const auto end = m_targets.begin() + edgesEnd(state);
        const auto it = std::lower_bound(begin, end, c, [](const Target& t, char16_t x) { return t.c < x; });
        return it != end && it->c == c ? it->to : -1;
    }

    std::vector<State> m_states;
    std::vector<Target> m_targets; // in character order within each state
    int m_edgeEnd = 0;
};

PasteMatcher::PasteMatcher(const NameList& members, NameList& participants)
    : m_members(members), m_participants(participants), m_automaton(std::make_unique<Automaton>(members.names())),
      m_picked(std::size_t(members.count()), false)
{
}

PasteMatcher::~PasteMatcher() = default;

bool PasteMatcher::MatchField(QStringView field)
{
    if (field.isEmpty())
        return false;
    const int member = m_automaton->firstMemberIn(field);
    if (member == Automaton::None)
        return false;
    if (!m_picked[std::size_t(member)]) {
        m_picked[std::size_t(member)] = true;
        m_pending.push_back(member);
    }
    return true;
}

void PasteMatcher::ProcessLine(QStringView line, QStringView sep)
{
    if (line.isEmpty())
        return;
    if (sep.isEmpty()) {
        MatchField(line);
        return;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = line.indexOf(sep, start);
        if (at < 0)
            break;
        if (MatchField(line.mid(start, at - start)))
            return;
        start = at + sep.size();
    }
    MatchField(line.mid(start));
}

void PasteMatcher::finish()
{
    // The picked names lie scattered over memory; fetching a few ahead hides the wait for each.
    constexpr std::size_t Ahead = 8;
    QStringList fresh;
    fresh.reserve(qsizetype(m_pending.size()));
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (i + Ahead < m_pending.size())
            __builtin_prefetch(m_members.at(m_pending[i + Ahead]).constData());
        const QString& name = m_members.at(m_pending[i]);
        if (!m_participants.contains(name))
            fresh.append(name);
    }
    m_pending.clear();
    m_participants.appendAll(fresh);
}

void PasteParticipants(Host& host, Roster& roster)
{
    const QString text = host.ClipboardGetText();
    if (text.isEmpty())
        return;
    const QString sep = GetSepStr_(text);
    PasteMatcher matcher(roster.lstMen(), roster.lstPlay());
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c != u'\r' && c != u'\n')
            continue;
        matcher.ProcessLine(all.mid(start, i - start), sep);
        if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    matcher.ProcessLine(all.mid(start), sep);
    try {
        matcher.finish();
    } catch (const ListFullError& e) {
        host.MessageBox(e.description(), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("エラー"));
    }
    roster.Refresh();
}
