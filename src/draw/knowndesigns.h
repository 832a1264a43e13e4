// Schedules with no pair twice that no construction here gives, kept as found.
// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// A schedule of groups of four with no pair twice: its rounds (groups of people 0..people-1), and people
// no two of whom ever meet, so that taking out up to three of them leaves groups of three.
struct KnownDesign
{
    int people = 0;
    std::vector<std::vector<std::vector<int>>> rounds;
    std::vector<int> apart;
};

// The longest schedule kept for people (a multiple of four); none (no rounds) when none is kept.
KnownDesign KnownDesignFor(int people);
