// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// Compiles against the sheets library: the painting it does is Qt Gui.
#include "pagerenderer.h"

#include <QPainter>
