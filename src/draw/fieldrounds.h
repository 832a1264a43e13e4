// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

// Rounds of 4q people in groups of four where no two meet twice, built on the field of q elements.

#include <array>
#include <vector>

// One round: q groups of four person numbers.
using FieldRound = std::vector<std::array<int, 4>>;

// For q a prime power of at least 4, the rounds in which 4q people, numbered so that round 0 seats
// 4b .. 4b + 3 together in group b, never meet anyone twice: q rounds from the field, and when 4
// divides q one more that splits the people round 0 never let meet. Empty for any other q.
std::vector<FieldRound> FieldRounds(int q);
