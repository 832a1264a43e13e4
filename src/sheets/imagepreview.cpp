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
    const QSize size(int(std::lround(renderer.paperSize().width() * m_dpi / 72)),
                     int(std::lround(renderer.paperSize().height() * m_dpi / 72)));
    const int dotsPerMeter = int(std::lround(m_dpi / 0.0254));
    for (int i = 0; i < renderer.pageCount(); ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            renderer.paint(painter, i);
        }
        if (m_handler)
            m_handler(image);
        else
            m_pages.append(image);
    }
}
