// Tavlo — draws the day's groupings of a competition.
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
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const QImage image = renderer.pageImage(i, m_dpi);
        if (m_handler)
            m_handler(image);
        else
            m_pages.append(image);
    }
}
