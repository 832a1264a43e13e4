// Tavlo — draws the day's groupings of a competition.
#pragma once

#include <QStringList>

// n distinct Japanese-looking names, family name + ideographic space + given name, in no order.
QStringList benchNames(int n);

// The application object every benchmark runs under: widgets on the offscreen platform, so that
// the real host services (clipboard, fonts, painting) work without a display.
void benchApp();
