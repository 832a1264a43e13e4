// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QFlags>
#include <QString>

// How a kept draw reached the room. Only draws that went out steer the next reordering; a draw that
// was only looked at never does. Kept as these bits in the history, so the values never change.
enum class WentOut : int
{
    Printed = 1,
    Pdf = 2,
    Copied = 4,
    Shown = 8,
    Spreadsheet = 16 // saved as a workbook file
};
Q_DECLARE_FLAGS(WentOutWays, WentOut)
Q_DECLARE_OPERATORS_FOR_FLAGS(WentOutWays)

// The ways as the past draws show them, e.g. "印刷・コピー"; empty when it never went out.
QString WentOutText(WentOutWays ways);
