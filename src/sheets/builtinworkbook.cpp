// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "builtinworkbook.h"

#include "builtinapplication.h"
#include "sheeterror.h"

BuiltinWorkbook::BuiltinWorkbook(BuiltinApplication& application, Workbook book, const QString& fileName)
    : m_application(application), m_book(std::move(book)), m_fileName(fileName)
{
    if (m_book.count() == 0)
        throw SheetError(QStringLiteral("%1 にワークシートがありません").arg(fileName));
    // The sheets stay where they are from here on, so the wrappers may hold on to them.
    for (qsizetype i = 0; i < m_book.count(); ++i)
        m_sheets.push_back(std::make_unique<BuiltinWorksheet>(*this, m_book.at(i)));
    m_selected = m_sheets.front().get();
}

BuiltinWorkbook::~BuiltinWorkbook() = default;

SheetWorksheet& BuiltinWorkbook::Worksheets(const QString& name)
{
    for (const auto& sheet : m_sheets) {
        if (sheet->sheet().name() == name)
            return *sheet;
    }
    throw SheetError(QStringLiteral("ワークシート %1 がありません").arg(name));
}

void BuiltinWorkbook::Close()
{
    // Destroys this object: nothing may touch it afterwards.
    m_application.closeWorkbook(*this);
}
