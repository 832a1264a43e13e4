// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "programicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon ProgramIcon()
{
    // Rendered once: the three windows share it, and the picture of the version box shows it too.
    static const QIcon icon = [] {
        QIcon rendered;
        QSvgRenderer renderer(QStringLiteral(":/tavlo/tavlo.svg"));
        if (!renderer.isValid())
            return rendered;
        for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            painter.end();
            rendered.addPixmap(pixmap);
        }
        return rendered;
    }();
    return icon;
}
