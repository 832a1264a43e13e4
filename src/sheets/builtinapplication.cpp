// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "builtinapplication.h"

#include "builtinworkbook.h"
#include "previewsink.h"
#include "sheeterror.h"
#include "workbookreader.h"

#include <QFileInfo>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

BuiltinApplication::BuiltinApplication(PreviewSink& preview) : m_preview(preview) {}

BuiltinApplication::~BuiltinApplication() = default;

void BuiltinApplication::checkRunning() const
{
    if (m_quit)
        throw SheetError(QStringLiteral("表計算アプリケーションは終了しています"));
}

SheetWorkbook& BuiltinApplication::Open(const QString& fileName)
{
    checkRunning();
    Workbook book = WorkbookReader::readFile(fileName);
    m_workbooks.push_back(std::make_unique<BuiltinWorkbook>(*this, std::move(book), QFileInfo(fileName).fileName()));
    return *m_workbooks.back();
}

void BuiltinApplication::SetVisible(bool visible)
{
    checkRunning();
    m_visible = visible;
}

void BuiltinApplication::PrintPreview()
{
    checkRunning();
    if (m_workbooks.empty())
        throw SheetError(QStringLiteral("開いているワークブックがありません"));
    const BuiltinWorkbook& book = *m_workbooks.back();
    m_preview.Show(book.selected().sheet(), book.fileName());
}

void BuiltinApplication::Quit()
{
    m_workbooks.clear();
    m_visible = false;
    m_quit = true;
}

void BuiltinApplication::closeWorkbook(BuiltinWorkbook& book)
{
    const auto found =
        std::find_if(m_workbooks.begin(), m_workbooks.end(), [&book](const auto& open) { return open.get() == &book; });
    if (found == m_workbooks.end())
        return;
    // Move it out first so that it is destroyed only after the list is consistent again.
    std::unique_ptr<BuiltinWorkbook> closing = std::move(*found);
    m_workbooks.erase(found);
    closing.reset();
#ifdef __GLIBC__
    // A filled sheet is many small blocks, which the allocator would otherwise keep after the
    // workbook is gone: the memory of a long sheet goes back to the system with it. A short one
    // leaves too little to be worth the walk over the heap.
    if (mallinfo2().fordblks > std::size_t{16} * 1024 * 1024)
        malloc_trim(0);
#endif
}
