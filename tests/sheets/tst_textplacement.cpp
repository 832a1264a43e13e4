// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_textplacement.h"

#include "pagerenderer.h"

#include <QTest>

#include <cmath>

namespace {

// Checks where a rendered page shows a cell's text by searching the image for dark pixels. A case
// builds a borderless sheet with plainSheet() and styleOf(), hands it to a PageRenderer, draws a
// page and looks for ink inside the rectangles that cellRect() gives. Those rectangles are in
// points, 72 to the inch, and images are in pixels, so lengths are scaled by resolution / 72 one
// way and 72 / resolution the other. Qt Test feeds the rows of a _data() method, one at a time, to
// the method of the same name without that suffix.
constexpr double dpi = 96;

// The bounding box, in pixels, of the ink inside a block given in points; empty when there is none.
// Only pixels wholly inside the block count: a clip edge may shade the pixel it cuts.
QRect inkIn(const QImage& image, const QRectF& points)
{
    // Both corners given to a QRect belong to it, hence the - 1 on the far side. At 96 dpi a block
    // from 10 to 30 points spans 13.33 to 40 pixels, so pixels 14 to 39 are searched. Clipping to
    // the image keeps pixel() within its valid range.
    const QRect box =
        QRect(QPoint(int(std::ceil(points.left() * dpi / 72)), int(std::ceil(points.top() * dpi / 72))),
              QPoint(int(std::floor(points.right() * dpi / 72)) - 1, int(std::floor(points.bottom() * dpi / 72)) - 1))
            .intersected(image.rect());
    // Uniting with a null rectangle yields the other one, so the first dark pixel becomes the box
    // itself instead of stretching it from the origin.
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Grey of 160 or lighter passes as background, which leaves out the palest fringe of
            // antialiased glyphs.
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Goes through QRectF because QRect::center() rounds to whole pixels. Pixels 10 to 13 have their
// centre at 12, which is 9 points; QRect would answer 11.
QPointF centreOf(const QRect& pixels)
{
    return QRectF(pixels).center() * 72 / dpi;
}

// A sheet with no borders, so that every dark pixel is text.
Sheet plainSheet()
{
    // Becomes the sheet's default style, so every style taken from it by styleOf() has the same
    // font and size and the ink of two cells can be compared.
    CellStyle style;
    style.fontName = QStringLiteral("IPAGothic");
    style.fontSize = 11;
    return Sheet(QStringLiteral("placement"), style);
}

CellStyle styleOf(const Sheet& sheet, HorizontalAlign horizontal, VerticalAlign vertical = VerticalAlign::Bottom)
{
    // Starting from a fresh CellStyle instead would lose the font that plainSheet() sets.
    CellStyle style = sheet.defaultStyle();
    style.horizontal = horizontal;
    style.vertical = vertical;
    return style;
}

} // namespace

// The expected sides are written out by hand, so each row also states what an alignment means:
// General must put this text on the left, and CenterAcrossSelection over a lone cell must act like
// plain centring. The wrapped rows repeat three of the unwrapped ones, as wrapping must not move
// text that fits on one line.
void TextPlacementTest::alignment_putsInkOnTheAlignedSide_data()
{
    QTest::addColumn<HorizontalAlign>("horizontal");
    QTest::addColumn<VerticalAlign>("vertical");
    QTest::addColumn<int>("across"); // -1 left, 0 centre, 1 right
    QTest::addColumn<int>("down");   // -1 top, 0 centre, 1 bottom
    QTest::addColumn<bool>("wrap");

    QTest::newRow("general bottom") << HorizontalAlign::General << VerticalAlign::Bottom << -1 << 1 << false;
    QTest::newRow("left top") << HorizontalAlign::Left << VerticalAlign::Top << -1 << -1 << false;
    QTest::newRow("centre centre") << HorizontalAlign::Center << VerticalAlign::Center << 0 << 0 << false;
    QTest::newRow("centre top") << HorizontalAlign::Center << VerticalAlign::Top << 0 << -1 << false;
    QTest::newRow("right bottom") << HorizontalAlign::Right << VerticalAlign::Bottom << 1 << 1 << false;
    QTest::newRow("right centre") << HorizontalAlign::Right << VerticalAlign::Center << 1 << 0 << false;
    QTest::newRow("across selection") << HorizontalAlign::CenterAcrossSelection << VerticalAlign::Top << 0 << -1
                                      << false;
    QTest::newRow("wrapped, left top") << HorizontalAlign::Left << VerticalAlign::Top << -1 << -1 << true;
    QTest::newRow("wrapped, centre centre") << HorizontalAlign::Center << VerticalAlign::Center << 0 << 0 << true;
    QTest::newRow("wrapped, right bottom") << HorizontalAlign::Right << VerticalAlign::Bottom << 1 << 1 << true;
}

void TextPlacementTest::alignment_putsInkOnTheAlignedSide()
{
    QFETCH(HorizontalAlign, horizontal);
    QFETCH(VerticalAlign, vertical);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(bool, wrap);

    Sheet sheet = plainSheet();
    // Three characters of 11 points take about 33 points, so in a cell this large the places for
    // left, centre and right lie much further apart than the tolerances below.
    sheet.setColumnWidth(2, 240);
    sheet.setRowHeight(2, 90);
    CellStyle style = styleOf(sheet, horizontal, vertical);
    style.wrapText = wrap;
    sheet.setStyle(2, 2, style);
    sheet.setText(2, 2, QStringLiteral("組合せ"));
    const PageRenderer renderer(sheet);
    const QImage page = renderer.pageImage(0, dpi);
    const QRectF cell = renderer.cellRect(0, 2, 2);

    const QRect ink = inkIn(page, cell);
    QVERIFY(!ink.isEmpty());
    QCOMPARE(inkIn(page, QRectF(QPointF(0, 0), renderer.paperSize())), ink); // nothing outside the cell

    const QPointF at = centreOf(ink);
    const double inkWidth = ink.width() * 72 / dpi;
    const double inkHeight = ink.height() * 72 / dpi;
    // The measured ink size goes into the expected centre, so no font metrics are needed. Ink 44
    // pixels wide is 33 points; in a cell whose left edge is at 100, left-aligned text should be
    // centred at 100 + 2 + 16.5 = 118.5. The text keeps 2 points from the sides and 1 from top and
    // bottom.
    const double expectedX = across < 0   ? cell.left() + 2 + inkWidth / 2
                             : across > 0 ? cell.right() - 2 - inkWidth / 2
                                          : cell.center().x();
    const double expectedY = down < 0   ? cell.top() + 1 + inkHeight / 2
                             : down > 0 ? cell.bottom() - 1 - inkHeight / 2
                                        : cell.center().y();
    // Across within the glyphs' side bearings; down within the point or so by which the face's ascent
    // and descent set the ink off the line's centre.
    QVERIFY2(qAbs(at.x() - expectedX) < 6, qPrintable(QStringLiteral("x %1, expected %2").arg(at.x()).arg(expectedX)));
    QVERIFY2(qAbs(at.y() - expectedY) < 2.5,
             qPrintable(QStringLiteral("y %1, expected %2").arg(at.y()).arg(expectedY)));
}

// An indent pushes text away from the side it is aligned to, so right-aligned text moves left, and
// centred text has no such side and stays put.
void TextPlacementTest::indent_movesTextOffTheAlignedSide_data()
{
    QTest::addColumn<HorizontalAlign>("horizontal");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("direction"); // which way the indent moves the text: 1 right, -1 left, 0 not

    QTest::newRow("general") << HorizontalAlign::General << false << 1;
    QTest::newRow("left") << HorizontalAlign::Left << false << 1;
    QTest::newRow("right") << HorizontalAlign::Right << false << -1;
    QTest::newRow("centre") << HorizontalAlign::Center << false << 0;
    QTest::newRow("wrapped, left") << HorizontalAlign::Left << true << 1;
    QTest::newRow("wrapped, right") << HorizontalAlign::Right << true << -1;
}

// The template's indent, in levels of the font size, measured against the same text without one.
void TextPlacementTest::indent_movesTextOffTheAlignedSide()
{
    QFETCH(HorizontalAlign, horizontal);
    QFETCH(bool, wrap);
    QFETCH(int, direction);

    Sheet sheet = plainSheet();
    sheet.setColumnWidth(2, 240);
    for (int r = 2; r <= 3; ++r) {
        CellStyle style = styleOf(sheet, horizontal, VerticalAlign::Center);
        style.wrapText = wrap;
        // Row 2 is the plain reference and row 3 the indented one; in everything else the two
        // cells are alike.
        style.indent = r == 3 ? 2 : 0;
        sheet.setRowHeight(r, 30);
        sheet.setStyle(r, 2, style);
        sheet.setText(r, 2, QStringLiteral("組合せ"));
    }
    const PageRenderer renderer(sheet);
    const QImage page = renderer.pageImage(0, dpi);
    const QRect plain = inkIn(page, renderer.cellRect(0, 2, 2));
    const QRect indented = inkIn(page, renderer.cellRect(0, 3, 2));
    QVERIFY(!plain.isEmpty());
    // Equal sizes show that the indent neither clipped nor reflowed the text, and so make the left
    // edges a fair measure of the shift, for right alignment too.
    QCOMPARE(indented.size(), plain.size());

    const double shift = (indented.left() - plain.left()) * 72 / dpi;
    // A level is worth one font size, so two levels at 11 points should move the text by 22
    // points, or by -22 when it is right-aligned.
    const double expected = direction * 2 * sheet.defaultStyle().fontSize;
    // The allowance of 1.5 points is two pixels at 96 dpi, enough for both left edges being
    // rounded to whole pixels.
    QVERIFY2(qAbs(shift - expected) < 1.5,
             qPrintable(QStringLiteral("moved %1 points, expected %2").arg(shift).arg(expected)));
}

// The taken flags say which neighbours hold text; the ink flags say where the long name must show
// outside its own cell. Aligned text spills only away from its aligned side, centred text to both.
void TextPlacementTest::runOn_overEmptyNeighboursOnly_data()
{
    QTest::addColumn<HorizontalAlign>("horizontal");
    QTest::addColumn<bool>("leftTaken");
    QTest::addColumn<bool>("rightTaken");
    QTest::addColumn<bool>("inkLeft");
    QTest::addColumn<bool>("inkRight");

    QTest::newRow("left, free") << HorizontalAlign::General << false << false << false << true;
    QTest::newRow("left, right taken") << HorizontalAlign::Left << false << true << false << false;
    QTest::newRow("right, free") << HorizontalAlign::Right << false << false << true << false;
    QTest::newRow("right, left taken") << HorizontalAlign::Right << true << false << false << false;
    QTest::newRow("centre, free") << HorizontalAlign::Center << false << false << true << true;
    QTest::newRow("centre, both taken") << HorizontalAlign::Center << true << true << false << false;
}

void TextPlacementTest::runOn_overEmptyNeighboursOnly()
{
    QFETCH(HorizontalAlign, horizontal);
    QFETCH(bool, leftTaken);
    QFETCH(bool, rightTaken);
    QFETCH(bool, inkLeft);
    QFETCH(bool, inkRight);

    Sheet sheet = plainSheet();
    // Twelve characters of 11 points need about 132 points, so the name overflows a 50-point
    // column whichever way it is aligned.
    for (int c = 1; c <= 5; ++c)
        sheet.setColumnWidth(c, 50);
    sheet.setStyle(2, 3, styleOf(sheet, horizontal));
    sheet.setText(2, 3, QStringLiteral("長い長い長い名前の参加者"));
    // A space takes the neighbour without putting ink in it.
    if (leftTaken)
        sheet.setText(2, 2, QStringLiteral(" "));
    if (rightTaken)
        sheet.setText(2, 4, QStringLiteral(" "));
    // Stops at both ends. Left-aligned in column 3, the name would reach some 134 points from that
    // column's left edge, past column 4, which ends at 100, so without the stop it could also run
    // into column 5.
    sheet.setText(2, 1, QStringLiteral(" "));
    sheet.setText(2, 5, QStringLiteral(" "));
    const PageRenderer renderer(sheet);
    const QImage page = renderer.pageImage(0, dpi);

    QVERIFY(!inkIn(page, renderer.cellRect(0, 2, 3)).isEmpty());
    QCOMPARE(!inkIn(page, renderer.cellRect(0, 2, 2)).isEmpty(), inkLeft);
    QCOMPARE(!inkIn(page, renderer.cellRect(0, 2, 4)).isEmpty(), inkRight);
    // Never past a taken cell, nor into another row.
    QVERIFY(inkIn(page, renderer.cellRect(0, 2, 1)).isEmpty());
    QVERIFY(inkIn(page, renderer.cellRect(0, 2, 5)).isEmpty());
    QVERIFY(inkIn(page, renderer.cellRect(0, 1, 3)).isEmpty());
    QVERIFY(inkIn(page, renderer.cellRect(0, 3, 3)).isEmpty());
}

void TextPlacementTest::shrinkToFit_keepsLongNameWholeInsideItsCell()
{
    // Ten full-width letters at 11 points take about 110 points, nearly twice the 60-point cell,
    // yet fit easily in the 300-point column 4. Column 3 stays empty, so a name that ran on
    // instead of shrinking would show there.
    const QString name = QStringLiteral("ＷＷＷＷＷＷＷＷＷＷ");
    Sheet sheet = plainSheet();
    sheet.setColumnWidth(2, 60);
    sheet.setColumnWidth(4, 300);
    sheet.setRowHeight(2, 30);
    CellStyle shrink = styleOf(sheet, HorizontalAlign::Left, VerticalAlign::Center);
    shrink.shrinkToFit = true;
    sheet.setStyle(2, 2, shrink);
    sheet.setText(2, 2, name);
    sheet.setStyle(2, 4, styleOf(sheet, HorizontalAlign::Left, VerticalAlign::Center));
    sheet.setText(2, 4, name); // the same name at full size, for comparison
    const PageRenderer renderer(sheet);
    const QImage page = renderer.pageImage(0, dpi);

    const QRectF cell = renderer.cellRect(0, 2, 2);
    const QRect shrunk = inkIn(page, cell);
    const QRect full = inkIn(page, renderer.cellRect(0, 2, 4));
    QVERIFY(!shrunk.isEmpty());
    QVERIFY(!full.isEmpty());
    // Nothing runs on, and the last letter is not cut off at the cell's edge.
    QVERIFY(inkIn(page, renderer.cellRect(0, 2, 3)).isEmpty());
    // The cell's last whole pixel must stay blank, since a clipped letter would darken it. With
    // the right edge at 120 points, or 160 pixels, that pixel is 159 and the ink has to end at 158
    // or before.
    QVERIFY2(shrunk.right() < int(cell.right() * dpi / 72) - 1, qPrintable(QString::number(shrunk.right())));
    // Guards against shrinking too far: in a cell 80 pixels wide the ink must cover more than 48.
    QVERIFY(shrunk.width() > cell.width() * dpi / 72 * 0.6);
    // The letters must get lower as well as narrower, so squeezing them sideways alone would fail.
    QVERIFY(shrunk.height() < full.height() * 0.8);
    // Confirms that the name really needed shrinking; otherwise the checks above would prove
    // little.
    QVERIFY(full.width() > shrunk.width() * 1.5);
}

void TextPlacementTest::fitToHeight_unevenRowsKeepToThePageCount()
{
    Sheet sheet = plainSheet();
    // The heights add up to 1600 points, or 800 for each of two pages. At that scale rows 1 and 2
    // need 1000 and cannot share a page, nor can rows 2 and 3, so the rows fall on three pages.
    // Only room for 1000 gives rows 1 and 2, then 3 and 4.
    const double heights[] = {500, 500, 500, 100};
    for (int r = 1; r <= 4; ++r) {
        sheet.setRowHeight(r, heights[r - 1]);
        sheet.setStyle(r, 1, styleOf(sheet, HorizontalAlign::Left, VerticalAlign::Center));
        sheet.setText(r, 1, QStringLiteral("行%1").arg(r));
    }
    // A reference into the sheet, so the assignments change the sheet itself and have to come
    // before the renderer is built from it.
    PageSetup& setup = sheet.pageSetup();
    setup.fitToPage = true;
    setup.fitWidth = 0;
    setup.fitHeight = 2;
    const PageRenderer renderer(sheet);

    // At the first estimate the rows would need three pages: the scale must shrink further.
    QCOMPARE(renderer.pageCount(), 2);
    // Margins are kept in inches and the page height in points.
    const double bottom = renderer.paperSize().height() - setup.marginBottom * 72;
    // Carried from page to page: each page must start at the row after the last one of the page
    // before, so no row is skipped or drawn twice.
    int row = 1;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const PageRenderer::Page& p = renderer.page(i);
        QCOMPARE(p.firstRow, row);
        const QImage page = renderer.pageImage(i, dpi);
        for (; row <= p.lastRow; ++row) {
            const QRectF cell = renderer.cellRect(i, row, 1);
            QVERIFY2(cell.bottom() <= bottom + 0.01, qPrintable(QStringLiteral("row %1").arg(row)));
            QVERIFY2(!inkIn(page, cell).isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
        }
        // The bottom margin must be blank over the full paper width, which catches text that hangs
        // below its row.
        QVERIFY(inkIn(page, QRectF(0, bottom, renderer.paperSize().width(), setup.marginBottom * 72)).isEmpty());
    }
    // One past the fourth row, so the pages together covered them all.
    QCOMPARE(row, 5);
}

void TextPlacementTest::textSize_sameAtEveryResolution_data()
{
    QTest::addColumn<double>("resolution");
    QTest::newRow("48 dpi") << 48.0; // a preview zoomed out
    QTest::newRow("58 dpi") << 58.0;
    QTest::newRow("300 dpi") << 300.0;
}

// The page looks the same at any resolution: the text takes the same share of its cell.
void TextPlacementTest::textSize_sameAtEveryResolution()
{
    QFETCH(double, resolution);
    Sheet sheet = plainSheet();
    sheet.setColumnWidth(2, 120);
    sheet.setRowHeight(2, 30);
    sheet.setStyle(2, 2, styleOf(sheet, HorizontalAlign::Center, VerticalAlign::Center));
    sheet.setText(2, 2, QStringLiteral("4201組 - B番"));
    const PageRenderer renderer(sheet);
    // Draws the page at the given resolution and returns the ink's width and height as fractions
    // of the cell's. Fractions can be compared between resolutions, where pixel counts cannot.
    auto inkShare = [&](double at) {
        const QImage page = renderer.pageImage(0, at);
        const QRectF cell = renderer.cellRect(0, 2, 2);
        const QRect pixels(QPoint(int(std::ceil(cell.left() * at / 72)), int(std::ceil(cell.top() * at / 72))),
                           QPoint(int(cell.right() * at / 72) - 1, int(cell.bottom() * at / 72) - 1));
        QRect ink;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                // A paler limit than in inkIn(), because thin strokes fade to light grey when few
                // pixels are available.
                if (qGray(page.pixel(x, y)) < 200)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // The cast avoids an integer division, which would give 0 for ink narrower than its cell.
        return QSizeF(double(ink.width()) / pixels.width(), double(ink.height()) / pixels.height());
    };
    const QSizeF expected = inkShare(dpi);
    const QSizeF actual = inkShare(resolution);
    QVERIFY2(qAbs(actual.width() - expected.width()) < 0.1,
             qPrintable(QStringLiteral("%1 of the width, %2 at 96 dpi").arg(actual.width()).arg(expected.width())));
    // Height gets more slack because the cell is only 30 points high: at 48 dpi that is 20 pixels,
    // so a single pixel already counts for 0.05.
    QVERIFY2(qAbs(actual.height() - expected.height()) < 0.15,
             qPrintable(QStringLiteral("%1 of the height, %2 at 96 dpi").arg(actual.height()).arg(expected.height())));
}
