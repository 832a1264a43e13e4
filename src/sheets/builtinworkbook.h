// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "builtinworksheet.h"
#include "sheetworkbook.h"
#include "workbook.h"

#include <memory>
#include <vector>

class BuiltinApplication;

// A workbook loaded into memory by the built-in engine; its file is never written.
class BuiltinWorkbook : public SheetWorkbook
{
public:
    BuiltinWorkbook(BuiltinApplication& application, Workbook book, const QString& fileName);
    ~BuiltinWorkbook() override;
    BuiltinWorkbook(const BuiltinWorkbook&) = delete;
    BuiltinWorkbook& operator=(const BuiltinWorkbook&) = delete;

    SheetWorksheet& Worksheets(const QString& name) override;
    void Close() override;

    // The selected sheet: the one last selected, at first the first sheet.
    BuiltinWorksheet& selected() const { return *m_selected; }
    void select(BuiltinWorksheet& sheet) { m_selected = &sheet; }
    const QString& fileName() const { return m_fileName; }

private:
    BuiltinApplication& m_application;
    Workbook m_book;
    QString m_fileName;
    std::vector<std::unique_ptr<BuiltinWorksheet>> m_sheets;
    BuiltinWorksheet* m_selected = nullptr;
};
