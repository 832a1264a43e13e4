// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "fontsubstitutes.h"

#include <QFont>

// "ＭＳ Ｐゴシック" at the given size: the face every window of the program is drawn in.
QFont ProgramFont(qreal pointSize, bool bold = false);
