// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_pages.h"

#include "pagerenderer.h"
#include "sheeterror.h"

#include <QTest>

#include <cmath>

namespace {

// Page geometry is in points, 72 to the inch, so a length on the image is 96/72 or 4/3 of it in
// pixels.
constexpr double dpi = 96;

// Looks for a dark pixel inside the cell, leaving out a pixel or two along each edge so that
// borders and neighbours don't count. A cell from 54 to 81 points across is searched from pixel 73
// to 106. One too small for that has no ink.
bool inkIn(const QImage& image, const QRectF& points)
{
    const QRect box(QPoint(int(std::ceil(points.left() * dpi / 72)) + 1, int(std::ceil(points.top() * dpi / 72)) + 1),
                    QPoint(int(points.right() * dpi / 72) - 2, int(points.bottom() * dpi / 72) - 2));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                return true;
        }
    }
    return false;
}

// A sheet of numbered rows, one text each in column B, and title rows as given.
Sheet numberedRows(int rows, int titleFirst, int titleLast)
{
    // With titles 0 to 0 no row gets the heading text, as rows start at 1. The taller row makes a
    // repeated title take visible room from the page.
    CellStyle style;
    style.fontName = QStringLiteral("IPAGothic");
    Sheet sheet(QStringLiteral("rows"), style);
    for (int r = 1; r <= rows; ++r)
        sheet.setText(r, 2, r >= titleFirst && r <= titleLast ? QStringLiteral("見出し") : QString::number(r));
    sheet.setRowHeight(titleFirst > 0 ? titleFirst : 1, 30);
    sheet.pageSetup().titleFirstRow = titleFirst;
    sheet.pageSetup().titleLastRow = titleLast;
    return sheet;
}

} // namespace

// For rows 2 to 3, row 1 stands above the titles and must appear on the first page alone.
void PagesTest::printTitles_repeatAboveEveryLaterPage_data()
{
    QTest::addColumn<int>("titleFirst");
    QTest::addColumn<int>("titleLast");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("first row") << 1 << 1;
    QTest::newRow("rows 2 to 3") << 2 << 3;
}

void PagesTest::printTitles_repeatAboveEveryLaterPage()
{
    QFETCH(int, titleFirst);
    QFETCH(int, titleLast);
    const Sheet sheet = numberedRows(200, titleFirst, titleLast);
    const PageRenderer renderer(sheet);
    const PageSetup& setup = sheet.pageSetup();
    const double bottom = renderer.paperSize().height() - setup.marginBottom * 72;
    QVERIFY(renderer.pageCount() >= 3);

    // next is the row the coming page has to start with. It ends at 201, one past the last row, if
    // no row was skipped or printed twice.
    int next = 1;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const PageRenderer::Page& p = renderer.page(i);
        QCOMPARE(p.firstRow, next); // every row once, in order
        next = p.lastRow + 1;
        // On the first page the titles are ordinary rows, so nothing is repeated there.
        const bool repeats = titleFirst > 0 && i > 0;
        QCOMPARE(p.titleFirstRow, repeats ? titleFirst : 0);
        QCOMPARE(p.titleLastRow, repeats ? titleLast : 0);
        const QImage image = renderer.pageImage(i, dpi);
        const QRectF firstBody = renderer.cellRect(i, p.firstRow, 2);
        if (repeats) {
            // The titles stand at the top margin, the page's own rows right below them.
            const QRectF title = renderer.cellRect(i, titleFirst, 2);
            QCOMPARE(title.top(), setup.marginTop * 72);
            QVERIFY(inkIn(image, title));
            QCOMPARE(firstBody.top(), renderer.cellRect(i, titleLast, 2).bottom());
        } else {
            QCOMPARE(firstBody.top(), setup.marginTop * 72);
        }
        QVERIFY(inkIn(image, firstBody));
        QVERIFY(inkIn(image, renderer.cellRect(i, p.lastRow, 2)));
        // The repeated titles must be allowed for when rows are shared out, or the last row would
        // run into the bottom margin. The 0.01 point absorbs rounding.
        QVERIFY2(renderer.cellRect(i, p.lastRow, 2).bottom() <= bottom + 0.01, qPrintable(QString::number(i)));
    }
    QCOMPARE(next, 201);
}

void PagesTest::pageLimit_refusesHugeLayoutAndKeepsSparseOne_data()
{
    QTest::addColumn<bool>("framedDefault");
    QTest::addColumn<bool>("refused");
    // Every cell of the used range shows a frame: 256 columns by 65536 rows make tens of thousands
    // of pages.
    QTest::newRow("frames everywhere") << true << true;
    // Only two cells show: two pages, however far apart.
    QTest::newRow("two far cells") << false << false;
}

void PagesTest::pageLimit_refusesHugeLayoutAndKeepsSparseOne()
{
    QFETCH(bool, framedDefault);
    QFETCH(bool, refused);
    // The sheet's default style applies to cells without one of their own, so a single border here
    // frames all of them.
    CellStyle style;
    if (framedDefault)
        style.border(Edge::Bottom).line = BorderLine::Continuous;
    Sheet sheet(QStringLiteral("IV65536"), style);
    sheet.setText(1, 1, QStringLiteral("A1"));
    sheet.setText(65536, 256, QStringLiteral("IV65536"));
    if (!refused) {
        const PageRenderer renderer(sheet);
        QCOMPARE(renderer.pageCount(), 2);
        // The second page holds the far corner, so the blank pages between are left out.
        QCOMPARE(renderer.page(1).lastRow, 65536);
        QCOMPARE(renderer.page(1).lastColumn, 256);
        return;
    }
    try {
        const PageRenderer renderer(sheet);
        QFAIL(qPrintable(QStringLiteral("laid out %1 pages").arg(renderer.pageCount())));
    } catch (const SheetError& e) {
        // The error states the limit of 2000 pages and IV65536, which is both the sheet's name and
        // the text of its far cell.
        QVERIFY(e.description().contains(u"2000ページ"));
        QVERIFY(e.description().contains(u"IV65536"));
    }
}
