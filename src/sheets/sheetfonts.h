// Tavlo — draws the day's groupings of a competition.
#pragma once

// Maps the Japanese gothic faces that the windows and the template ask for to the IPA faces installed
// here, which fontconfig does not do by itself. Safe to call more than once.
void RegisterFontSubstitutes();
