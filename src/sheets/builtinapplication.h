// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheetapplication.h"

#include <memory>
#include <vector>

class BuiltinWorkbook;
class PreviewSink;

// The spreadsheet application realised in memory: it reads XML Spreadsheet 2003 workbooks, applies
// the automation operations to them and hands the selected sheet to a preview sink.
class BuiltinApplication : public SheetApplication
{
public:
    explicit BuiltinApplication(PreviewSink& preview);
    ~BuiltinApplication() override;
    BuiltinApplication(const BuiltinApplication&) = delete;
    BuiltinApplication& operator=(const BuiltinApplication&) = delete;

    SheetWorkbook& Open(const QString& fileName) override;
    void SetVisible(bool visible) override;
    void PrintPreview() override;
    void Quit() override;

    bool visible() const { return m_visible; }
    bool hasQuit() const { return m_quit; }
    // How many workbooks are open.
    int openWorkbooks() const { return int(m_workbooks.size()); }
    // Removes a closed workbook; called by the workbook itself.
    void closeWorkbook(BuiltinWorkbook& book);

private:
    void checkRunning() const;

    PreviewSink& m_preview;
    std::vector<std::unique_ptr<BuiltinWorkbook>> m_workbooks; // the last one is active
    bool m_visible = false;
    bool m_quit = false;
};
