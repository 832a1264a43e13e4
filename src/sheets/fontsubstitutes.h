// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

// Maps the Japanese gothic faces that the windows and the template ask for to the IPA faces installed
// here, which fontconfig does not do by itself, with Noto Sans CJK JP after them for characters
// beyond JIS X 0208. Safe to call more than once.
void RegisterFontSubstitutes();
