// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>

QFont ProgramFont(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void DrawCentredLine(QPainter& painter, const QRectF& box, Qt::Alignment across, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    qreal x = box.left();
    if (across & Qt::AlignRight)
        x = box.right() - metrics.horizontalAdvance(text);
    else if (across & Qt::AlignHCenter)
        x = box.center().x() - metrics.horizontalAdvance(text) / 2;
    painter.drawText(QPointF(x, baseline), text);
}

namespace {

// Drawn by no glyph of its own: nothing to miss.
bool invisible(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return QChar::isSpace(c) || category == QChar::Other_Format || category == QChar::Other_Control ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Laid out alone, the way Qt draws it: glyph 0 is the box of a face that lacks it, which Qt keeps only
// when every face it falls back to lacks it too.
bool drawable(char32_t c, const QFont& font)
{
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0))
            return false;
    }
    return true;
}

} // namespace

std::optional<UndrawnCharacter> FirstUndrawnCharacter(const QStringList& texts, const QFont& font)
{
    const QRawFont main = QRawFont::fromFont(font);
    QHash<char32_t, bool> known;
    for (const QString& text : texts) {
        for (const char32_t c : text.toUcs4()) {
            if (invisible(c) || main.supportsCharacter(c))
                continue;
            auto found = known.find(c);
            if (found == known.end())
                found = known.insert(c, drawable(c, font));
            if (!*found)
                return UndrawnCharacter{text, c};
        }
    }
    return std::nullopt;
}
