// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seatcorner.h"

#include "qrcode.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A QR code needs four light modules around it to be read.
constexpr int QuietModules = 4;

// What the corner holds and how large: a title, the code, and the URL in lines under it.
struct Corner
{
    qreal side = 0;   // the code with its quiet zone
    qreal margin = 0; // around the white box
    QString title = QStringLiteral("スマホで席を確認");
    QStringList lines;
    QFont titleFont;
    QFont font;
    qreal titleHeight = 0;
    qreal lineHeight = 0;

    QSizeF box() const { return {side, titleHeight + side + lineHeight * qreal(lines.size())}; }
};

Corner cornerFor(const QSizeF& area, const QFont& font, const QString& url, bool onlyThisComputer)
{
    Corner corner;
    corner.side = std::floor(std::min(area.width(), area.height()) * SeatCorner::CodeShare);
    corner.margin = std::max<qreal>(8, corner.side / 24);
    // The URL in two lines under the code, as large as the code's width allows.
    const qsizetype slash = url.indexOf(QStringLiteral("/s/"));
    corner.lines = slash > 0 ? QStringList{url.left(slash), url.mid(slash)} : QStringList{url};
    if (onlyThisComputer)
        corner.lines.append(QStringLiteral("このコンピューターでしか開けません"));
    corner.font = font;
    corner.font.setPixelSize(100);
    qreal widest = 0;
    for (const QString& line : std::as_const(corner.lines))
        widest = std::max(widest, QFontMetricsF(corner.font).horizontalAdvance(line));
    corner.font.setPixelSize(std::clamp(int(std::floor(100 * corner.side / std::max<qreal>(widest, 1))), 10, 40));
    corner.lineHeight = QFontMetricsF(corner.font).height();
    // The title over the code says what it is for.
    corner.titleFont = font;
    corner.titleFont.setBold(true);
    corner.titleFont.setPixelSize(std::clamp(int(std::floor(corner.side / qreal(corner.title.size()) * 0.8)), 12, 48));
    corner.titleHeight = QFontMetricsF(corner.titleFont).height() * 1.3;
    return corner;
}

} // namespace

namespace SeatCorner {

QSizeF sizeFor(const QSizeF& area, const QFont& font, const QString& url, bool onlyThisComputer)
{
    const Corner corner = cornerFor(area, font, url, onlyThisComputer);
    return corner.box() + QSizeF(2 * corner.margin, 2 * corner.margin);
}

void paint(QPainter& painter, const QRectF& area, const QString& url, bool onlyThisComputer)
{
    const QrCode code = EncodeQr(url.toUtf8());
    if (code.side == 0)
        return;
    const Corner corner = cornerFor(area.size(), painter.font(), url, onlyThisComputer);
    const qreal side = corner.side;
    const QSizeF size = corner.box();
    const QRectF box(area.right() - corner.margin - size.width(), area.bottom() - corner.margin - size.height(),
                     size.width(), size.height());
    // Dark modules on white whatever the palette: phones read a code that way round.
    painter.fillRect(box, Qt::white);

    // Each module a whole number of device pixels, so that no module blurs into its neighbour.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int modules = code.side + 2 * QuietModules;
    const int modulePixels = std::max(1, int(std::floor(side * ratio / modules)));
    const qreal module = qreal(modulePixels) / ratio;
    const qreal drawn = module * modules;
    const qreal codeTop = box.top() + corner.titleHeight;
    const QPointF origin(std::round((box.left() + (side - drawn) / 2) * ratio) / ratio,
                         std::round((codeTop + (side - drawn) / 2) * ratio) / ratio);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < code.side; ++y) {
        for (int x = 0; x < code.side; ++x) {
            if (code.isDark(x, y)) {
                painter.fillRect(QRectF(origin.x() + (x + QuietModules) * module,
                                        origin.y() + (y + QuietModules) * module, module, module),
                                 Qt::black);
            }
        }
    }
    painter.setPen(Qt::black);
    painter.setFont(corner.titleFont);
    painter.drawText(QRectF(box.left(), box.top() + corner.titleHeight * 0.2, side, corner.titleHeight),
                     Qt::AlignCenter, corner.title);
    painter.setFont(corner.font);
    for (qsizetype i = 0; i < corner.lines.size(); ++i) {
        painter.drawText(QRectF(box.left(), codeTop + side + qreal(i) * corner.lineHeight, side, corner.lineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter, corner.lines.at(i));
    }
    painter.restore();
}

} // namespace SeatCorner

SeatCode SeatCorner::sheetCode(const QString& url)
{
    const QrCode code = EncodeQr(url.toUtf8());
    if (code.side == 0)
        return {};
    // Whole pixels a module, enough for print; the paper size comes from the points below.
    constexpr int ModulePixels = 16;
    constexpr qreal CodePoints = 72; // the code's dark part, one inch
    const int modules = code.side + 2 * QuietModules;
    const int width = modules * ModulePixels;
    // The host, then the path in two halves: each line short enough to be printed legibly.
    const qsizetype slash = url.indexOf(QStringLiteral("/s/"));
    QStringList lines = {url};
    if (slash > 0) {
        const QString path = url.mid(slash);
        const qsizetype half = (path.size() + 1) / 2;
        lines = {url.left(slash), path.left(half), path.mid(half)};
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(100);
    qreal widest = 1;
    for (const QString& line : std::as_const(lines))
        widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    font.setPixelSize(std::max(8, int(std::floor(100 * (width - 2 * ModulePixels) / widest))));
    const int lineHeight = int(std::ceil(QFontMetricsF(font).height()));
    const int textTop = width - 2 * ModulePixels; // the quiet zone's lower half is room enough
    QImage image(width, textTop + lineHeight * int(lines.size()) + ModulePixels, QImage::Format_RGB32);
    const qreal pointsPerPixel = CodePoints / (code.side * ModulePixels);
    // The resolution the file names, so that an office suite sizes it as the sheet does.
    const int dotsPerMeter = int(std::lround(72 / pointsPerPixel / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        for (int y = 0; y < code.side; ++y) {
            for (int x = 0; x < code.side; ++x) {
                if (code.isDark(x, y))
                    painter.fillRect((x + QuietModules) * ModulePixels, (y + QuietModules) * ModulePixels, ModulePixels,
                                     ModulePixels, Qt::black);
            }
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QRect(0, textTop + int(i) * lineHeight, width, lineHeight), Qt::AlignCenter, lines.at(i));
    }
    SeatCode sheet;
    QBuffer buffer(&sheet.png);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "PNG");
    sheet.size = QSizeF(image.width() * pointsPerPixel, image.height() * pointsPerPixel);
    return sheet;
}
