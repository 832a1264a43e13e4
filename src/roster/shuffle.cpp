// Tavlo — draws the day's groupings of a competition.
#include "shuffle.h"

#include "host.h"
#include "roster.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace {

// The entries still left on the scratch list, as presence bits over their original positions with
// two levels of counts above them: each count covers sixteen units of the level below (words of 64
// bits, then groups of 1,024 entries). Finding the c-th entry left is a scan of at most sixteen counts
// per level and a bit select, the same few steps for a list of 4,000 as of 32,000, and all of it fits
// in the fastest cache. Removing it clears one bit and lowers two counts.
class Remaining
{
public:
    explicit Remaining(int n)
    {
        const int words = (n + 63) / 64;
        const int groups = (words + Fan - 1) / Fan;
        const int supers = std::max(1, (groups + Fan - 1) / Fan);
        // Padded with empty units, so that every scan can read sixteen without a bounds check.
        m_bits.assign(std::size_t(supers) * Fan * Fan, 0);
        m_words.assign(m_bits.size(), 0);
        m_groups.assign(std::size_t(supers) * Fan, 0);
        m_supers.assign(std::size_t(supers), 0);
        for (int i = 0; i < n; ++i) {
            m_bits[std::size_t(i / 64)] |= quint64(1) << (i % 64);
            ++m_words[std::size_t(i / 64)];
            ++m_groups[std::size_t(i / (64 * Fan))];
            ++m_supers[std::size_t(i / (64 * Fan * Fan))];
        }
    }

    // Removes the entry standing c-th (0-based) among those left and returns its original position.
    int take(int c)
    {
        int super = 0;
        while (c >= m_supers[std::size_t(super)])
            c -= m_supers[std::size_t(super++)];
        --m_supers[std::size_t(super)];

        const int group = super * Fan + scan(m_groups.data() + std::size_t(super) * Fan, c);
        --m_groups[std::size_t(group)];

        const int word = group * Fan + scan(m_words.data() + std::size_t(group) * Fan, c);
        --m_words[std::size_t(word)];
        const int bit = selectBit(m_bits[std::size_t(word)], c);
        m_bits[std::size_t(word)] &= ~(quint64(1) << bit);
        return word * 64 + bit;
    }

private:
    static constexpr int Fan = 16;

    // The unit among sixteen that holds the c-th entry; c becomes the rank inside it. Branch-free,
    // because the outcome is random and a branch would mispredict.
    template <typename T> static int scan(const T* counts, int& c)
    {
        int unit = 0;
        int before = 0;
        int sum = 0;
        for (int i = 0; i < Fan; ++i) {
            sum += int(counts[i]);
            const int past = int(sum <= c);
            unit += past;
            before += int(counts[i]) & -past;
        }
        c -= before;
        return unit;
    }

    // The position of the c-th set bit of word: a scan of its eight bytes, then a table. Tables and
    // not popcount, which this processor baseline only has as a library call.
    static int selectBit(quint64 word, int c)
    {
        const auto& tables = byteTables();
        int byte = 0;
        int before = 0;
        int sum = 0;
        for (int i = 0; i < 8; ++i) {
            const int ones = tables.ones[(word >> (8 * i)) & 0xff];
            sum += ones;
            const int past = int(sum <= c);
            byte += past;
            before += ones & -past;
        }
        c -= before;
        return 8 * byte + tables.select[(word >> (8 * byte)) & 0xff][c];
    }

    struct ByteTables
    {
        quint8 ones[256];      // set bits of a byte
        quint8 select[256][8]; // position of its k-th set bit
    };

    static const ByteTables& byteTables()
    {
        static const ByteTables tables = [] {
            ByteTables t{};
            for (int b = 0; b < 256; ++b) {
                int k = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    if (b & (1 << bit))
                        t.select[b][k++] = quint8(bit);
                }
                t.ones[b] = quint8(k);
            }
            return t;
        }();
        return tables;
    }

    std::vector<quint64> m_bits;   // one bit per original position, set while it is left
    std::vector<quint8> m_words;   // entries left in each word
    std::vector<quint16> m_groups; // entries left in each run of sixteen words
    std::vector<int> m_supers;     // entries left in each run of sixteen groups
};

// One pass over a participant order held as indexes: copy it (reversed or straight) to the scratch
// order, then draw it back. Working on indexes keeps the six passes free of string copies.
void drawPass(Host& host, std::vector<int>& order, bool reverse)
{
    std::vector<int> scratch(order.size());
    if (reverse)
        std::reverse_copy(order.begin(), order.end(), scratch.begin());
    else
        std::copy(order.begin(), order.end(), scratch.begin());

    const int total = int(scratch.size());
    Remaining remaining(total);
    for (int k = 0, m = total; m > 0; ++k, --m) {
        const float r = host.NextRandom();
        // (m - 1) and not m: the last entry left is only drawn once it is the only one.
        const float product = float(m - 1) * r;
        const int c = std::clamp(int(std::floor(product)), 0, m - 1);
        order[std::size_t(k)] = scratch[std::size_t(remaining.take(c))];
    }
}

void runPasses(Host& host, Roster& roster, std::initializer_list<bool> passes)
{
    NameList& play = roster.lstPlay();
    std::vector<int> order(std::size_t(play.count()));
    std::iota(order.begin(), order.end(), 0);
    for (bool reverse : passes)
        drawPass(host, order, reverse);

    QStringList drawn;
    drawn.reserve(play.count());
    for (int index : order)
        drawn.append(play.at(index));
    roster.lstTmp().clear();
    play.setNames(drawn);
}

} // namespace

void ShufflePass(Host& host, Roster& roster, bool reverse)
{
    runPasses(host, roster, {reverse});
}

void Shuffle(Host& host, Roster& roster)
{
    host.Randomize();
    runPasses(host, roster, {false, true, false, true, false, true});
}
