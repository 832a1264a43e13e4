// Tavlo — draws the day's groupings of a competition.
// Compiles against the sheets library: the painting it does is Qt Gui.
#include "pagerenderer.h"

#include <QPainter>
