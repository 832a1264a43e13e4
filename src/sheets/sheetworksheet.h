// Tavlo — draws the day's groupings of a competition.
#pragma once

#include "sheetrange.h"

#include <QString>

#include <memory>

// A worksheet of an open workbook. Every failure is raised as a SheetError.
class SheetWorksheet
{
public:
    virtual ~SheetWorksheet() = default;

    // Range(address): a cell ("B12") or block ("B5:I11") in A1 notation.
    virtual std::unique_ptr<SheetRange> Range(const QString& address) = 0;
    // Rows(address).Delete(): removes the rows "first:last"; the rows below move up.
    virtual void DeleteRows(const QString& address) = 0;
    // Rows(address).Insert(): inserts empty rows at "first:last"; the rows from first down move down.
    virtual void InsertRows(const QString& address) = 0;
    // Rows(source).Copy(Rows(destination)): each destination row becomes a copy of the one source
    // row ("15:15"), texts, formats, height and merged areas.
    virtual void CopyRows(const QString& source, const QString& destination) = 0;
    // Makes this the selected sheet of its workbook.
    virtual void Select() = 0;
};
