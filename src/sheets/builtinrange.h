// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "cellrect.h"
#include "sheetrange.h"

class Sheet;

// A block of a sheet held by the built-in engine.
class BuiltinRange : public SheetRange
{
public:
    BuiltinRange(Sheet& sheet, const CellRect& block);

    QString Value() const override;
    void SetValue(const QString& text) override;
    void ClearContents() override;
    void Merge() override;
    void SetHorizontalAlignment(XlHAlign alignment) override;
    void SetVerticalAlignment(XlVAlign alignment) override;
    void SetRowHeight(double points) override;
    void SetBordersLineStyle(XlLineStyle style) override;
    void SetBorderLineStyle(XlBorder edge, XlLineStyle style) override;

private:
    Sheet& m_sheet;
    CellRect m_block;
};
