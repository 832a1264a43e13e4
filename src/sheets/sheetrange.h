// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "xlconstants.h"

#include <QString>

// A cell or block of a worksheet, as the automation interface hands it out. Every failure is
// raised as a SheetError.
class SheetRange
{
public:
    virtual ~SheetRange() = default;

    // Value: the text of the block's top-left cell, empty when it holds none or is merged into
    // another cell (only a merged area's top-left cell shows a value).
    virtual QString Value() const = 0;
    // Value := text, for every cell of the block; the text is stored as it is, never evaluated.
    virtual void SetValue(const QString& text) = 0;
    // Empties the values of the block and keeps the formats.
    virtual void ClearContents() = 0;
    // Merges the block into one cell.
    virtual void Merge() = 0;
    // HorizontalAlignment := alignment.
    virtual void SetHorizontalAlignment(XlHAlign alignment) = 0;
    // VerticalAlignment := alignment.
    virtual void SetVerticalAlignment(XlVAlign alignment) = 0;
    // RowHeight := points, for every row of the block.
    virtual void SetRowHeight(double points) = 0;
    // Borders.LineStyle := style: every edge of every cell of the block.
    virtual void SetBordersLineStyle(XlLineStyle style) = 0;
    // Borders(edge).LineStyle := style: that edge of each cell of the block.
    virtual void SetBorderLineStyle(XlBorder edge, XlLineStyle style) = 0;
};
