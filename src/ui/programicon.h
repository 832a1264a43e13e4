// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The program's icon, drawn from its vector image at the usual icon sizes.
QIcon ProgramIcon();
