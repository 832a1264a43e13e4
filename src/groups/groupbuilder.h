// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

// Cuts the participants, in their order, into groups of three (when the count still to place is a
// multiple of three but not of four) or four. No participants give no groups.
GroupTable BuildGroups(const QStringList& participants);

// The participants of a table in its order, blank places left out.
QStringList PeopleOf(const GroupTable& groups);
