// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_render.h"

#include "groupsheet.h"
#include "lotterysheet.h"
#include "pagerenderer.h"
#include "sheettestsupport.h"

#include <QTest>

#include <algorithm>

namespace {

constexpr double dpi = 96;

QPoint px(const QPointF& points)
{
    // Points are 1/72 inch, so 100 points are 133.3 pixels at 96 dpi, cut to 133. The conversion
    // always rounds down here, which is one reason the line checks look a pixel to either side.
    return QPoint(int(points.x() * dpi / 72), int(points.y() * dpi / 72));
}

bool dark(const QImage& image, const QPoint& at)
{
    // The heading fill #D9D9D9 has a grey value of 217 and therefore counts as light; only text
    // and lines count as ink.
    return qGray(image.pixel(at)) < 128;
}

// A line crosses the point when a pixel within one of it, across the line's direction, is dark.
bool lineAcross(const QImage& image, const QPoint& at, bool horizontal)
{
    for (int d = -1; d <= 1; ++d) {
        // For a horizontal line the search moves up and down, for a vertical one left and right.
        // Searching along the line would only find the same line again.
        if (dark(image, horizontal ? at + QPoint(0, d) : at + QPoint(d, 0)))
            return true;
    }
    return false;
}

int darkPixels(const QImage& image, const QRectF& points)
{
    // The box is drawn in by two pixels on each side so that the cell's frame is not counted as
    // content.
    const QRect box(px(points.topLeft()) + QPoint(2, 2), px(points.bottomRight()) - QPoint(2, 2));
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            count += dark(image, QPoint(x, y)) ? 1 : 0;
    }
    return count;
}

QRectF unite(const PageRenderer& r, int page, int top, int left, int bottom, int right)
{
    // The cell rectangles are those of single cells, so a merged block is covered by joining its
    // top left and bottom right cells.
    return r.cellRect(page, top, left).united(r.cellRect(page, bottom, right));
}

} // namespace

void RenderTest::lottery_runsDownSeveralPagesWithoutCuttingBlocks()
{
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(100), 1);
    const PageRenderer renderer(book.sheet(u"アミダ"_qs));

    QVERIFY2(renderer.pageCount() >= 3, qPrintable(QString::number(renderer.pageCount())));
    // Each page has to start right after the previous one's last row, which rules out gaps and
    // repeated rows. A hundred participants fill 200 rows, so the count ends at 201.
    int next = 1;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const PageRenderer::Page& page = renderer.page(i);
        QCOMPARE(page.firstRow, next);
        // Blocks start at rows 1, 3, 5 and so on, so a page that begins on an odd row never
        // separates the two halves of a block.
        QCOMPARE(page.firstRow % 2, 1); // a block's two rows stay on one page
        QCOMPARE(page.firstColumn, 1);
        QCOMPARE(page.lastColumn, 9);
        next = page.lastRow + 1;
    }
    QCOMPARE(next, 201);
    QCOMPARE(renderer.scale(), 1.0); // the columns fit the width as they are

    // The sheet is selected first because the preview shows the selected one. Its page count has
    // to agree with the renderer built separately above.
    book.worksheet(u"アミダ"_qs).Select();
    book.application.PrintPreview();
    QCOMPARE(book.preview.pages().size(), renderer.pageCount());
    QCOMPARE(book.preview.pages().front().size(), QSize(794, 1123)); // A4 at 96 dpi
}

void RenderTest::lottery_showsLineBoxesAndNamesButNoGrid()
{
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(3), 1);
    book.worksheet(u"アミダ"_qs).Select();
    book.application.PrintPreview();
    const QImage page = book.preview.pages().front();
    const PageRenderer r(book.sheet(u"アミダ"_qs));

    // Column 5 of the first block's upper row. Its bottom edge is the seam between the block's two
    // rows, where the line runs at mid-height.
    const QRectF e1 = r.cellRect(0, 1, 5);
    QVERIFY(lineAcross(page, px(QPointF(e1.center().x(), e1.bottom())), true)); // the mid-height line
    QVERIFY(!lineAcross(page, px(QPointF(e1.center().x(), e1.top())), true));   // none above the block
    QVERIFY(!lineAcross(page, px(QPointF(e1.center().x(), r.cellRect(0, 2, 5).bottom())), true));
    QVERIFY(!lineAcross(page, px(QPointF(e1.right(), e1.center().y())), false)); // no grid between D and E

    const QRectF a1 = r.cellRect(0, 1, 1);
    QVERIFY(lineAcross(page, px(QPointF(a1.left(), a1.bottom())), false)); // the number's box, left edge
    QVERIFY(lineAcross(page, px(QPointF(a1.center().x(), a1.top())), true));
    QVERIFY(lineAcross(page, px(QPointF(a1.center().x(), r.cellRect(0, 2, 1).bottom())), true));
    const QRectF c1 = r.cellRect(0, 1, 3);
    // The point lies near the right edge instead of the centre, where strokes of the name could be
    // mistaken for a line.
    QVERIFY(!lineAcross(page, px(QPointF(c1.right() - 4, c1.bottom())), true)); // a merged block has no inner line

    QVERIFY(darkPixels(page, unite(r, 0, 1, 2, 2, 3)) > 30); // the name
    QVERIFY(darkPixels(page, unite(r, 0, 1, 8, 2, 9)) > 30); // the assignment
    QVERIFY(darkPixels(page, unite(r, 0, 1, 1, 2, 1)) > 5);  // the number
    // Three participants take rows 1 to 6, so rows 7 and 8 are the first pair that has to be
    // blank.
    QCOMPARE(darkPixels(page, unite(r, 0, 7, 1, 8, 9)), 0);  // below the last block
}

void RenderTest::groupSheet_showsFillFramesAndNames()
{
    OpenTemplate book;
    FillGroupSheet(book.worksheet(u"組合せ"_qs), groupsOf(14));
    book.worksheet(u"組合せ"_qs).Select();
    book.application.PrintPreview();
    QCOMPARE(book.preview.pages().size(), 1);
    const QImage page = book.preview.pages().front();
    const PageRenderer r(book.sheet(u"組合せ"_qs));

    // The sample is taken 4 points inside the corner, clear of the frame, because the colour has
    // to match exactly.
    const QRectF head = r.cellRect(0, 4, 1);
    QCOMPARE(QColor(page.pixel(px(head.topLeft() + QPointF(4, 4)))), QColor(u"#D9D9D9"_qs));
    const QRectF c5 = r.cellRect(0, 5, 3);
    QVERIFY(lineAcross(page, px(QPointF(c5.center().x(), c5.bottom())), true));
    QVERIFY(lineAcross(page, px(QPointF(c5.left(), c5.center().y())), false));
    QVERIFY(darkPixels(page, c5) > 30);
    QVERIFY(darkPixels(page, r.cellRect(0, 5, 1)) > 10); // the group number from the template
    QCOMPARE(darkPixels(page, r.cellRect(0, 5, 2)), 0);  // a spacer column stays blank
    // Groups 3 and 4 are groups of three: their D cells are empty frames.
    QCOMPARE(darkPixels(page, r.cellRect(0, 7, 9)), 0);
    QVERIFY(lineAcross(page, px(QPointF(r.cellRect(0, 7, 9).center().x(), r.cellRect(0, 7, 9).bottom())), true));
    // Below the four groups: the template's note line, moved up.
    QVERIFY(darkPixels(page, r.cellRect(0, 10, 1)) > 5);
    QCOMPARE(book.sheet(u"組合せ"_qs).text(10, 1), u"備考"_qs);
}

void RenderTest::combinedSheet_fitsOnOnePage()
{
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"組合新"_qs);
    const GroupTable groups = groupsOf(20);
    FillGroupSheet(ws, groups);
    // The start row is 52 − 40 = 12. With two rows each the lottery ends at row 51 whatever the
    // number of participants: 52 − 2n + 2n − 1.
    FillLotterySheet(ws, groups, 52 - 2 * 20);
    const PageRenderer r(ws.sheet());
    QCOMPARE(r.pageCount(), 1);
    QCOMPARE(r.page(0).lastRow, 51);
    QVERIFY(r.scale() <= 1.0);
    QVERIFY(r.scale() > 0.8);
    const PageSetup& setup = ws.sheet().pageSetup();
    // Margins are in inches and cell rectangles in points, hence the factor 72. The 0.01 allows
    // for rounding in the floating-point sums.
    QVERIFY(r.cellRect(0, 51, 9).bottom() <= r.paperSize().height() - setup.marginBottom * 72 + 0.01);
}

void RenderTest::fitToWidth_scalesInsteadOfSplittingAcross()
{
    Sheet s(u"wide"_qs);
    for (int c = 1; c <= 20; ++c) {
        s.setColumnWidth(c, 60);
        s.setText(1, c, QString::number(c));
    }
    // Text in row 300 stretches the used area over several pages. With a fit height of 0 the
    // number of pages down is free, so only the width sets the scale.
    s.setText(300, 1, u"end"_qs);
    s.pageSetup().fitToPage = true;
    s.pageSetup().fitWidth = 1;
    s.pageSetup().fitHeight = 0;
    const PageRenderer r(s);
    const double room = r.paperSize().width() - (s.pageSetup().marginLeft + s.pageSetup().marginRight) * 72;
    // Twenty columns of 60 points are 1200 points wide, so a printable width of 480 points, for
    // example, would give a scale of 0.4.
    QVERIFY(qAbs(r.scale() - room / 1200) < 0.02);
    QVERIFY(r.pageCount() > 1);
    for (int i = 0; i < r.pageCount(); ++i)
        QCOMPARE(r.page(i).lastColumn, 20);
    QVERIFY(r.cellRect(0, 1, 20).right() <= r.paperSize().width() - s.pageSetup().marginRight * 72 + 0.01);
}

void RenderTest::withoutFit_pagesRunDownThenAcross()
{
    Sheet s(u"big"_qs);
    for (int c = 1; c <= 20; ++c) {
        s.setColumnWidth(c, 60);
        // Text lands in rows 1, 31, 61, 91 and 121, which is why the last page has to end at row
        // 121 and not at 150.
        for (int r = 1; r <= 150; r += 30)
            s.setText(r, c, u"x"_qs);
    }
    const PageRenderer r(s);
    QVERIFY(r.pageCount() >= 4);
    QCOMPARE(r.page(0).firstColumn, 1);
    // The second page keeps the first column and moves on in rows: the pages go all the way down
    // before the next columns begin.
    QCOMPARE(r.page(1).firstColumn, 1);
    QVERIFY(r.page(1).firstRow > 1);
    const PageRenderer::Page& last = r.page(r.pageCount() - 1);
    QVERIFY(last.firstColumn > 1);
    QCOMPARE(last.lastColumn, 20);
    QCOMPARE(last.lastRow, 121);
}

void RenderTest::footer_numbersThePages()
{
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(100), 1);
    book.worksheet(u"アミダ"_qs).Select();
    book.application.PrintPreview();
    const QList<QImage>& pages = book.preview.pages();
    QVERIFY(pages.size() >= 2);
    const Sheet& s = *book.preview.sheet();
    // The strip is 30 pixels high and ends at the footer margin, measured up from the bottom edge
    // of the page.
    const QRect footer(0, int((pages.front().height() - s.pageSetup().footerMargin * dpi) - 30), pages.front().width(),
                       30);
    auto footerOf = [&](const QImage& image) { return image.copy(footer); };
    // darkPixels expects points, so the strip's size in pixels is converted back: 794 pixels
    // become 595.5 points.
    QVERIFY(darkPixels(footerOf(pages.at(0)), QRectF(QPointF(0, 0), QSizeF(footer.size()) * 72 / dpi)) > 10);
    QVERIFY(footerOf(pages.at(0)) != footerOf(pages.at(1))); // "1 / n" and "2 / n"
    const QRect header(0, int(0.3 * dpi), pages.front().width(), 30);
    // The second page is examined, so the header has to be repeated and not just printed once.
    QVERIFY(darkPixels(pages.at(1).copy(header), QRectF(QPointF(0, 0), QSizeF(header.size()) * 72 / dpi)) > 10);
}

void RenderTest::borders_equallyThickAndClosedAtEveryZoom_data()
{
    QTest::addColumn<double>("pageDpi");
    // The preview's zooms land on resolutions like these; 150 gave lines of one and two pixels.
    for (const double zoom : {72.0, 96.0, 110.0, 150.0, 200.0, 300.0})
        QTest::newRow(qPrintable(QString::number(zoom))) << zoom;
}

void RenderTest::borders_equallyThickAndClosedAtEveryZoom()
{
    QFETCH(double, pageDpi);
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(20), 1);
    const PageRenderer r(book.sheet(u"アミダ"_qs));
    const QImage page = r.pageImage(0, pageDpi);
    // px() is tied to 96 dpi, so this test needs a conversion that follows the resolution of the
    // row.
    const auto toPixels = [pageDpi](double points) { return int(points * pageDpi / 72); };
    const auto isInk = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };

    // Down the number boxes, beside the numbers: every line across is as thick as the first.
    const QRectF first = r.cellRect(0, 1, 1);
    // Three points in from the left edge the column of pixels misses the box's left line and the
    // number, so it crosses only the horizontal lines.
    const int x = toPixels(first.left() + 3);
    QList<int> thickness;
    int firstInkRow = -1;
    // The scan starts 3 pixels above the first block and goes a little past row 40, the last of 20
    // two-row blocks, so that the outer lines are measured at their full thickness.
    for (int y = toPixels(first.top()) - 3; y < toPixels(r.cellRect(0, 40, 1).bottom()) + 4; ++y) {
        if (!isInk(x, y))
            continue;
        if (firstInkRow < 0)
            firstInkRow = y;
        // Counts the inked pixels from here down and then jumps past them, so that a line several
        // pixels thick is recorded once.
        int run = 0;
        while (isInk(x, y + run))
            ++run;
        thickness.append(run);
        y += run;
    }
    QCOMPARE(thickness.size(), 21); // above each of 20 blocks and below the last
    QCOMPARE(*std::max_element(thickness.begin(), thickness.end()), thickness.front());
    QCOMPARE(*std::min_element(thickness.begin(), thickness.end()), thickness.front());

    // The box's left line meets its top line: the corner pixel is inked.
    const int y = toPixels(first.center().y());
    // The walk starts outside the box at mid-height of the first row and goes right until it meets
    // ink. The check that follows makes sure that this was the left line and not the number.
    int firstInkColumn = toPixels(first.left()) - 3;
    while (!isInk(firstInkColumn, y))
        ++firstInkColumn;
    QVERIFY(firstInkColumn < toPixels(first.left()) + 3);
    QVERIFY(isInk(firstInkColumn, firstInkRow));
}
