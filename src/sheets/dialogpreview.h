// Tavlo — draws the day's groupings of a competition.
#pragma once

#include "previewsink.h"

class QWidget;

// The print preview window: modal, it returns when the user closes it; printing, also to a PDF file,
// starts from it.
class DialogPreview : public PreviewSink
{
public:
    // The window opens over parent, or over the active window when none is given.
    explicit DialogPreview(QWidget* parent = nullptr);

    // The file that the print dialog proposes when printing to a file.
    void setOutputFileName(const QString& path) { m_outputFileName = path; }

    // Raises OutputError when printing to a file left no file or an empty one.
    void Show(const Sheet& sheet, const QString& documentName) override;

private:
    QWidget* m_parent;
    QString m_outputFileName;
};
