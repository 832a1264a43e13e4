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

    void Show(const Sheet& sheet, const QString& documentName) override;

private:
    QWidget* m_parent;
};
