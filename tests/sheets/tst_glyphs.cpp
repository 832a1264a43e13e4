// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_glyphs.h"

#include "pagerenderer.h"
#include "pdfwriter.h"
#include "previewwindow.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(VerticalAlign)

namespace {

constexpr double fontPoints = 36;
const QString withFallback = QStringLiteral("𠮷田 太郎");
const QString withoutFallback = QStringLiteral("吉田 太郎");

// The template's face in a row of its own: the name with 𠮷 in column 1, the same name with 吉 in 2.
Sheet namesSheet(VerticalAlign vertical, bool wrap)
{
    CellStyle style;
    style.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    style.fontSize = fontPoints;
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

// Top and bottom rows of ink in a cell, right of its first character, so that the measured glyphs are
// 田 太郎 of the main face in both names; the first character's own design does not count.
std::pair<int, int> restOfLineInk(const QImage& image, const QRectF& cell, double dpi)
{
    const QRect box =
        QRect(QPoint(int(std::ceil(cell.left() * dpi / 72)) + 1, int(std::ceil(cell.top() * dpi / 72)) + 1),
              QPoint(int(std::floor(cell.right() * dpi / 72)) - 2, int(std::floor(cell.bottom() * dpi / 72)) - 2))
            .intersected(image.rect());
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int left = -1;
    for (int x = box.left(); x <= box.right() && left < 0; ++x) {
        for (int y = box.top(); y <= box.bottom() && left < 0; ++y) {
            if (dark(x, y))
                left = x;
        }
    }
    if (left < 0)
        return {-1, -1};
    const int skip = left + int(std::lround(fontPoints * dpi / 72 * 1.05));
    int top = -1;
    int bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = skip; x <= box.right(); ++x) {
            if (dark(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

QImage pdfPageImage(const QString& pdf, double dpi)
{
    const QString stem = pdf + QStringLiteral("-page");
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace

void GlyphsTest::fallbackFace_sharesTheBaseline_data()
{
    QTest::addColumn<VerticalAlign>("vertical");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("viaPdf");
    for (const bool viaPdf : {false, true}) {
        const char* how = viaPdf ? "PDF" : "image";
        for (const double dpi : {96.0, 192.0}) {
            QTest::addRow("%s %g dpi, bottom", how, dpi) << VerticalAlign::Bottom << false << dpi << viaPdf;
            QTest::addRow("%s %g dpi, centre", how, dpi) << VerticalAlign::Center << false << dpi << viaPdf;
            QTest::addRow("%s %g dpi, top", how, dpi) << VerticalAlign::Top << false << dpi << viaPdf;
            QTest::addRow("%s %g dpi, wrapped, centre", how, dpi) << VerticalAlign::Center << true << dpi << viaPdf;
        }
    }
}

void GlyphsTest::fallbackFace_sharesTheBaseline()
{
    QFETCH(VerticalAlign, vertical);
    QFETCH(bool, wrap);
    QFETCH(double, dpi);
    QFETCH(bool, viaPdf);
    const PageRenderer renderer(namesSheet(vertical, wrap));
    QCOMPARE(renderer.pageCount(), 1);
    QImage image;
    QTemporaryDir folder;
    if (viaPdf) {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        const QString pdf = folder.filePath(QStringLiteral("names.pdf"));
        PdfWriter::write(renderer, QStringLiteral("names"), pdf, 0, 0);
        image = pdfPageImage(pdf, dpi);
        QVERIFY(!image.isNull());
    } else {
        image = renderer.pageImage(0, dpi);
    }

    const auto [fallbackTop, fallbackBottom] = restOfLineInk(image, renderer.cellRect(0, 1, 1), dpi);
    const auto [plainTop, plainBottom] = restOfLineInk(image, renderer.cellRect(0, 1, 2), dpi);
    QVERIFY(fallbackBottom > 0 && plainBottom > 0);
    QVERIFY2(std::abs(fallbackBottom - plainBottom) <= 1,
             qPrintable(QStringLiteral("bottom of ink %1 against %2").arg(fallbackBottom).arg(plainBottom)));
    QVERIFY2(std::abs(fallbackTop - plainTop) <= 1,
             qPrintable(QStringLiteral("top of ink %1 against %2").arg(fallbackTop).arg(plainTop)));
}

void GlyphsTest::pdfTextLayer_givesBackCharactersBeyondTheBmp_data()
{
    QTest::addColumn<bool>("fromPreview");
    QTest::newRow("saved as PDF") << false;
    // What the print dialog leaves behind when the user prints to a file.
    QTest::newRow("printed to a file from the preview") << true;
}

void GlyphsTest::pdfTextLayer_givesBackCharactersBeyondTheBmp()
{
    QFETCH(bool, fromPreview);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Sheet sheet = namesSheet(VerticalAlign::Bottom, false);
    sheet.setText(2, 1, QStringLiteral("𩸽 一郎"));   // in the main face, beyond the BMP
    sheet.setText(3, 1, QStringLiteral("𠮷野 𠮷男")); // the same fallback glyph again, and others
    sheet.setText(4, 1, QStringLiteral("𠀋𡈽"));
    for (int row = 2; row <= 4; ++row)
        sheet.setRowHeight(row, 80);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("names.pdf"));
    if (fromPreview) {
        const PageRenderer renderer(sheet);
        PreviewWindow window(renderer, QStringLiteral("プレビュー"), QStringLiteral("names"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        window.printWith(printer);
        QCOMPARE(window.printError(), QString());
    } else {
        PdfWriter::write(sheet, QStringLiteral("names"), pdf);
    }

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
