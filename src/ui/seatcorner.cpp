// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seatcorner.h"

#include "qrcode.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A QR code needs four light modules around it to be read.
constexpr int QuietModules = 4;

qreal codeSide(const QSizeF& area)
{
    return std::floor(std::min(area.width(), area.height()) * SeatCorner::CodeShare);
}

qreal marginOf(const QSizeF& area)
{
    return std::max<qreal>(8, codeSide(area) / 24);
}

} // namespace

namespace SeatCorner {

qreal widthFor(const QSizeF& area)
{
    return codeSide(area) + 2 * marginOf(area);
}

void paint(QPainter& painter, const QRectF& area, const QString& url, bool onlyThisComputer)
{
    const QrCode code = EncodeQr(url.toUtf8());
    if (code.side == 0)
        return;
    const qreal side = codeSide(area.size());
    const qreal margin = marginOf(area.size());

    // The URL in two lines under the code, as large as the code's width allows.
    const int slash = int(url.indexOf(QStringLiteral("/s/")));
    QStringList lines = slash > 0 ? QStringList{url.left(slash), url.mid(slash)} : QStringList{url};
    if (onlyThisComputer)
        lines.append(QStringLiteral("このコンピューターでしか開けません"));
    QFont font = painter.font();
    font.setPixelSize(100);
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    font.setPixelSize(std::clamp(int(std::floor(100 * side / std::max<qreal>(widest, 1))), 10, 40));
    const qreal lineHeight = QFontMetricsF(font).height();
    const qreal textHeight = lineHeight * qreal(lines.size());

    // A title over the code says what it is for, in the size the URL has at most.
    const QString title = QStringLiteral("スマホで席を確認");
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(std::clamp(int(std::floor(side / qreal(title.size()) * 0.8)), 12, 48));
    const qreal titleHeight = QFontMetricsF(titleFont).height() * 1.3;

    const QRectF box(area.right() - margin - side, area.bottom() - margin - side - textHeight - titleHeight, side,
                     titleHeight + side + textHeight);
    // Dark modules on white whatever the palette: phones read a code that way round.
    painter.fillRect(box, Qt::white);

    // Each module a whole number of device pixels, so that no module blurs into its neighbour.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int modules = code.side + 2 * QuietModules;
    const int modulePixels = std::max(1, int(std::floor(side * ratio / modules)));
    const qreal module = qreal(modulePixels) / ratio;
    const qreal drawn = module * modules;
    const qreal codeTop = box.top() + titleHeight;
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
    painter.setFont(titleFont);
    painter.drawText(QRectF(box.left(), box.top() + titleHeight * 0.2, side, titleHeight), Qt::AlignCenter, title);
    painter.setFont(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter.drawText(QRectF(box.left(), codeTop + side + qreal(i) * lineHeight, side, lineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter, lines.at(i));
    }
    painter.restore();
}

} // namespace SeatCorner
