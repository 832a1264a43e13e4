// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// Every Qt Widgets header includes this one first, however it is spelled where it is included.
#error "This library uses Qt Core only: a widget header is included here (Qt Widgets)."
