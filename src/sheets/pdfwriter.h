// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "previewsink.h"
#include "workprogress.h"

#include <QString>

class PageRenderer;

// Writes a sheet's pages to a PDF file with the page renderer: text stays text, fonts are embedded and
// the sheet's name is the document title. The file appears whole or not at all: the pages go to a
// temporary file in the same folder, which is renamed into place only when it is complete, so a file
// that was there stays as it was when writing fails. A symbolic link at the path is itself replaced,
// never the file it points to.
class PdfWriter : public PreviewSink
{
public:
    explicit PdfWriter(QString path, WorkProgressFactory progress = {});

    // Writes the file instead of showing a preview; raises OutputError, naming the path, when it fails,
    // and WorkStopped, leaving no file, when the user stops it.
    void Show(const Sheet& sheet, const QString& documentName) override;

    // The same for any sheet and path; progress may be null.
    static void write(const Sheet& sheet, const QString& documentName, const QString& path,
                      WorkProgress* progress = nullptr);
    // The pages first to last (0-based) of a laid-out sheet, on the sheet's own paper.
    static void write(const PageRenderer& renderer, const QString& title, const QString& path, int first, int last,
                      WorkProgress* progress = nullptr);

    const QString& path() const { return m_path; }

private:
    QString m_path;
    WorkProgressFactory m_progress;
};
