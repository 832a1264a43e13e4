// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// Must not compile against the sheets library: a sheet never reaches a widget.
#include "pagerenderer.h"

#include <QWidget>
