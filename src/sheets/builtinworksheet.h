// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheetworksheet.h"

class BuiltinWorkbook;
class Sheet;

// A worksheet of a workbook held by the built-in engine.
class BuiltinWorksheet : public SheetWorksheet
{
public:
    BuiltinWorksheet(BuiltinWorkbook& book, Sheet& sheet);

    std::unique_ptr<SheetRange> Range(const QString& address) override;
    void DeleteRows(const QString& address) override;
    void InsertRowCopies(const QString& source, const QString& destination) override;
    void AddPicture(const QString& cell, const QByteArray& png, const QRectF& place) override;
    void Select() override;

    Sheet& sheet() const { return m_sheet; }

private:
    BuiltinWorkbook& m_book;
    Sheet& m_sheet;
};
