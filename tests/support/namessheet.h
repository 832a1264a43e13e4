// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheet.h"

#include <QString>

// A name with a character that only a fallback face has (𠮷 of 𠮷田), and the same name without it.
extern const QString withFallback;
extern const QString withoutFallback;
// The size of the names, in points.
inline constexpr double namesFontPoints = 36;
// The template's face in a row of its own: the name with 𠮷 in column 1, the same name with 吉 in 2.
Sheet namesSheet(VerticalAlign vertical, bool wrap);
// The names sheet with rows of characters beyond the BMP below it, in the main face and in fallbacks.
Sheet beyondBmpSheet();
// The PDF's text layer gives every name of beyondBmpSheet back whole, without a syntax error.
void verifyTextLayer(const QString& pdf);
