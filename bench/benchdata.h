// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// n distinct Japanese-looking names of equal length, family name + ideographic space + given name and
// a number, in no order.
QStringList benchNames(int n);

// The application object every benchmark runs under: widgets on the offscreen platform, so that
// the real host services (clipboard, fonts, painting) work without a display.
void benchApp();
