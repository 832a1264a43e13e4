// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namessheet.h"

#include <QProcess>
#include <QTest>

const QString withFallback = QStringLiteral("𠮷田 太郎");
const QString withoutFallback = QStringLiteral("吉田 太郎");

Sheet namesSheet(VerticalAlign vertical, bool wrap)
{
    CellStyle style;
    style.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    style.fontSize = namesFontPoints;
    style.vertical = vertical;
    style.wrapText = wrap;
    Sheet sheet(QStringLiteral("names"), style);
    sheet.setColumnWidth(1, 220);
    sheet.setColumnWidth(2, 220);
    sheet.setRowHeight(1, 80);
    sheet.setText(1, 1, withFallback);
    sheet.setText(1, 2, withoutFallback);
    return sheet;
}

Sheet beyondBmpSheet()
{
    Sheet sheet = namesSheet(VerticalAlign::Bottom, false);
    sheet.setText(2, 1, QStringLiteral("𩸽 一郎"));   // in the main face, beyond the BMP
    sheet.setText(3, 1, QStringLiteral("𠮷野 𠮷男")); // the same fallback glyph again, and others
    sheet.setText(4, 1, QStringLiteral("𠀋𡈽"));
    for (int row = 2; row <= 4; ++row)
        sheet.setRowHeight(row, 80);
    return sheet;
}

void verifyTextLayer(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QCOMPARE(text.exitCode(), 0);
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString& name : {withFallback, withoutFallback, QStringLiteral("𩸽 一郎"), QStringLiteral("𠮷野 𠮷男"),
                                QStringLiteral("𠀋𡈽")})
        QVERIFY2(extracted.contains(name), qPrintable(name + QStringLiteral(" not in:\n") + extracted));
    QVERIFY(text.readAllStandardError().isEmpty()); // no syntax error in the update

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished());
    QCOMPARE(fonts.exitCode(), 0);
    QVERIFY(fonts.readAllStandardError().isEmpty());
}
