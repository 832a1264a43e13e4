// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <random>

// n distinct Japanese-looking names of equal length, family name + ideographic space + given name and
// a number, in no order.
QStringList benchNames(int n);

// count letters drawn from the family-name or the given-name kanji of those names.
enum class NamePart
{
    Family,
    Given
};
QString benchLetters(NamePart part, std::mt19937& random, unsigned count);

// The application object every benchmark runs under: widgets on the offscreen platform, so that
// the real host services (clipboard, fonts, painting) work without a display.
void benchApp();
