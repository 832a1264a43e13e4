// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "namecleaner.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <vector>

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
class NameTrie
{
public:
    static constexpr int None = std::numeric_limits<int>::max();

    explicit NameTrie(const QStringList& names) : m_mark(std::size_t(names.size()), 0) { build(names); }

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
