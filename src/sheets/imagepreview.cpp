// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "imagepreview.h"

#include "pagerenderer.h"

#include <QPainter>

#include <cmath>

ImagePreview::ImagePreview(double dpi) : m_dpi(dpi) {}

void ImagePreview::Show(const Sheet& sheet, const QString& documentName)
{
    ++m_shown;
    m_sheet = sheet;
    m_documentName = documentName;
    m_pages.clear();
    const PageRenderer renderer(sheet, documentName);
    if (!m_handler) {
        for (int i = 0; i < renderer.pageCount(); ++i)
            m_pages.append(renderer.pageImage(i, m_dpi));
        return;
    }
    // A handler sees each page once: one image serves them all, unless the handler keeps a copy.
    QImage image;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        if (image.isNull()) {
            image = renderer.pageImage(i, m_dpi);
        } else {
            image.fill(Qt::white);
            QPainter painter(&image);
            renderer.paint(painter, i);
        }
        m_handler(image);
    }
}
