// Schedules with no pair twice that no construction here gives, kept as found.
// SPDX-License-Identifier: MIT
#include "knowndesigns.h"

#include <array>

namespace {

// A schedule developed over Z_m: points (type t, x in Z_m) are t·m + x, and then the fixed points
// types·m, types·m + 1, ...; round k is the base round with every x moved to x + k (fixed points stay).
// The base round was searched so that each orbit of pairs under Z_m occurs in it once, and pairs that
// must never meet (a hole) not at all: developed, every other pair meets exactly once.
//
// 24 people, 7 rounds: Z_7 × 3 types + 3 fixed points; the holes are {x_0, x_1, x_2} and the fixed
// points, so nobody meets the two others of their hole and everyone meets the other 21. E.g. base group
// {3, 5, 6, 14}: 3 and 5 are x = 3 and x = 5 of type 0 (difference ±2 of type 0), 14 is x = 0 of type 2;
// moved by 1 it is {4, 6, 0, 15}.
// 28 people, 9 rounds: Z_9 × 3 types + 1 fixed point, no holes: everyone meets all 27 others.
template <std::size_t Groups>
std::vector<std::vector<std::vector<int>>> develop(int m, int types, const std::array<std::array<int, 4>, Groups>& base)
{
    const int finite = m * types;
    std::vector<std::vector<std::vector<int>>> rounds;
    for (int k = 0; k < m; ++k) {
        std::vector<std::vector<int>> round;
        for (const auto& group : base) {
            std::vector<int> moved;
            for (const int p : group)
                moved.push_back(p >= finite ? p : (p / m) * m + (p % m + k) % m);
            round.push_back(moved);
        }
        rounds.push_back(round);
    }
    return rounds;
}

constexpr std::array<std::array<int, 4>, 6> Base24 = {
    {{3, 5, 6, 14}, {18, 12, 17, 15}, {4, 16, 8, 23}, {10, 21, 2, 19}, {13, 1, 11, 7}, {20, 0, 22, 9}}};
constexpr std::array<std::array<int, 4>, 7> Base28 = {{{16, 3, 18, 27},
                                                       {1, 5, 12, 19},
                                                       {2, 22, 14, 23},
                                                       {0, 8, 25, 6},
                                                       {10, 9, 13, 4},
                                                       {17, 20, 7, 15},
                                                       {11, 21, 24, 26}}};

} // namespace

KnownDesign KnownDesignFor(int people)
{
    switch (people) {
    case 24:
        return {24, develop(7, 3, Base24), {21, 22, 23}};
    case 28:
        return {28, develop(9, 3, Base28), {27}};
    default:
        return {};
    }
}
