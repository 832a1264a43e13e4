// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_sheetrows.h"

#include "celladdress.h"
#include "sheet.h"
#include "sheeterror.h"

#include <QTest>

namespace {

// Exercises a Sheet held in memory: inserting, deleting and copying rows, and writing outside the
// row range. A typical case fills a small sheet, makes a change, then compares texts, formats,
// heights, merges or pictures by row and column. Where a call must raise SheetError, the sheet is
// usually read again afterwards, so a change that stops halfway fails the test too. Rows and
// columns count from 1, and a CellRect lists first row, first column, last row, last column. The
// cases build their own sheets and do not depend on the order they run in.
CellStyle boldStyle()
{
    CellStyle bold;
    bold.bold = true;
    return bold;
}

// Frames the cell and leaves every other property at its default, so the result is easy to tell
// from a row format with its own font size.
CellStyle boxStyle()
{
    CellStyle box;
    for (CellBorder& b : box.borders)
        b.line = BorderLine::Continuous;
    return box;
}

} // namespace

void SheetRowsTest::insertRows_movesEverythingBelowDown()
{
    Sheet s(u"S"_qs);
    s.setText(2, 1, u"above"_qs);
    s.setText(3, 2, u"moves"_qs);
    s.setStyle(3, 2, boldStyle());
    CellStyle large;
    large.fontSize = 20;
    s.setRowStyle(4, large);
    s.setRowHeight(2, 20);
    s.setRowHeight(3, 30);
    s.merge({1, 1, 1, 3}); // above
    s.merge({2, 5, 4, 5}); // spans the insertion point: grows
    s.merge({3, 7, 4, 8}); // starts at it: moves whole
    s.addPicture({2, 1, QRectF(0, 0, 10, 10), "above"});
    s.addPicture({3, 2, QRectF(0, 0, 10, 10), "moves"});

    // From row 3 on, row r becomes r + 2: the text in row 3 lands in row 5 and the format of row 4
    // in row 6. Rows 1 and 2 stay where they are.
    s.insertRows(3, 2);

    QCOMPARE(s.text(2, 1), u"above"_qs);
    QVERIFY(s.text(3, 2).isEmpty());
    QCOMPARE(s.text(5, 2), u"moves"_qs);
    QVERIFY(s.style(5, 2).bold);
    QVERIFY(!s.style(3, 2).bold);
    // Column 9 holds no cell, so this size can only come from the row's format.
    QCOMPARE(s.style(6, 9).fontSize, 20.0);
    QCOMPARE(s.style(4, 9).fontSize, CellStyle().fontSize);
    QCOMPARE(s.rowHeight(2), 20.0);
    QCOMPARE(s.rowHeight(3), s.defaultRowHeight());
    QCOMPARE(s.rowHeight(5), 30.0);
    QCOMPARE(s.mergedArea(1, 2), (CellRect{1, 1, 1, 3}));
    QCOMPARE(s.mergedArea(6, 5), (CellRect{2, 5, 6, 5}));
    QCOMPARE(s.mergedArea(5, 8), (CellRect{5, 7, 6, 8}));
    QVERIFY(!s.mergedArea(3, 7).has_value());
    QCOMPARE(s.pictures().size(), 2);
    QCOMPARE(s.pictures().at(0).row, 2);
    QCOMPARE(s.pictures().at(1).row, 5);
    QCOMPARE(s.pictures().at(1).column, 2);
    // Column 8 is reached only by the merge that now covers G5:H6, so a merged area counts as used
    // even without text.
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 6, 8}));

    // Deleting the same rows gives the sheet back.
    s.deleteRows(3, 4);
    QCOMPARE(s.text(3, 2), u"moves"_qs);
    QCOMPARE(s.mergedArea(4, 5), (CellRect{2, 5, 4, 5}));
    QCOMPARE(s.mergedArea(3, 7), (CellRect{3, 7, 4, 8}));
    QCOMPARE(s.rowHeight(3), 30.0);
    QCOMPARE(s.pictures().at(1).row, 3);
    // A picture goes with its row; those below move up.
    s.deleteRows(2, 2);
    QCOMPARE(s.pictures().size(), 1);
    QCOMPARE(s.pictures().at(0).png, "moves");
    QCOMPARE(s.pictures().at(0).row, 2);
}

// Covers both sides of the limit: content that would leave the sheet stops the insertion, while
// rows that show nothing may drop off the end.
void SheetRowsTest::insertRows_pastLastRow_raisesAndKeepsSheet()
{
    const int last = SheetLimits::MaxRows;
    Sheet s(u"S"_qs);
    s.setText(last - 1, 1, u"near the end"_qs);
    // The text would move from last - 1 to last + 1. The refusal must come before anything has
    // moved, which the next two checks confirm.
    QVERIFY_THROWS_EXCEPTION(SheetError, s.insertRows(10, 2));
    QCOMPARE(s.text(last - 1, 1), u"near the end"_qs);
    QVERIFY(s.text(last, 1).isEmpty());

    Sheet merged(u"M"_qs);
    merged.merge({last - 2, 1, last, 1});
    QVERIFY_THROWS_EXCEPTION(SheetError, merged.insertRows(last - 1, 1)); // would grow past the end
    QCOMPARE(merged.mergedArea(last, 1), (CellRect{last - 2, 1, last, 1}));

    // What shows nothing there (a height, a blank cell) is pushed off the sheet instead.
    Sheet blank(u"B"_qs);
    blank.setRowHeight(last, 40);
    blank.setText(last, 2, QString());
    blank.setText(last - 5, 2, u"x"_qs);
    // The text moves from last - 5 to exactly the last row, which is still allowed.
    blank.insertRows(1, 5);
    QCOMPARE(blank.text(last, 2), u"x"_qs);
    QCOMPARE(blank.rowHeight(last), blank.defaultRowHeight());

    Sheet bad(u"Z"_qs);
    // Row numbers start at 1, and inserting zero rows is an error rather than a call that does
    // nothing.
    QVERIFY_THROWS_EXCEPTION(SheetError, bad.insertRows(0, 1));
    QVERIFY_THROWS_EXCEPTION(SheetError, bad.insertRows(1, 0));
}

// A first and last title row of 0 stand for no print titles, both as input and as the result when
// every title row is deleted.
void SheetRowsTest::printTitles_followInsertedAndDeletedRows_data()
{
    QTest::addColumn<int>("titleFirst");
    QTest::addColumn<int>("titleLast");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("first"); // inserted before, or first deleted
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedFirst");
    QTest::addColumn<int>("expectedLast");
    QTest::newRow("insert below") << 4 << 4 << true << 16 << 10 << 4 << 4;
    QTest::newRow("insert above") << 4 << 4 << true << 2 << 3 << 7 << 7;
    // The insertion falls after the first title row, so only the end moves: rows 1 to 4 become 1
    // to 6.
    QTest::newRow("insert inside") << 1 << 4 << true << 3 << 2 << 1 << 6;
    QTest::newRow("insert at the first title row") << 3 << 4 << true << 3 << 1 << 4 << 5;
    QTest::newRow("delete below") << 1 << 4 << false << 9 << 7 << 1 << 4;
    QTest::newRow("delete above") << 4 << 5 << false << 1 << 2 << 2 << 3;
    // Rows 2 and 3 go and old row 4 moves up to 2, which leaves titles 1 to 2.
    QTest::newRow("delete part") << 1 << 4 << false << 2 << 2 << 1 << 2;
    QTest::newRow("delete them all") << 4 << 4 << false << 3 << 3 << 0 << 0;
    QTest::newRow("none stays none") << 0 << 0 << true << 1 << 5 << 0 << 0;
}

void SheetRowsTest::printTitles_followInsertedAndDeletedRows()
{
    QFETCH(int, titleFirst);
    QFETCH(int, titleLast);
    QFETCH(bool, insert);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, expectedFirst);
    QFETCH(int, expectedLast);
    Sheet s(u"S"_qs);
    s.pageSetup().titleFirstRow = titleFirst;
    s.pageSetup().titleLastRow = titleLast;
    // Insertion takes a count but deletion an inclusive last row, hence the - 1: first 9 with
    // count 7 deletes rows 9 to 15.
    if (insert)
        s.insertRows(first, count);
    else
        s.deleteRows(first, first + count - 1);
    QCOMPARE(s.pageSetup().titleFirstRow, expectedFirst);
    QCOMPARE(s.pageSetup().titleLastRow, expectedLast);
}

void SheetRowsTest::insertRowCopies_copiesTextsFormatsHeightAndMerges()
{
    Sheet s(u"S"_qs);
    CellStyle row;
    row.fontSize = 16;
    s.setRowStyle(3, row);
    s.setRowHeight(3, 32);
    s.setText(3, 1, u"n"_qs);
    s.setStyle(3, 1, boxStyle());
    s.setStyle(3, 9, boxStyle());
    s.merge({3, 4, 3, 6});
    s.setText(4, 1, u"after"_qs);
    s.setRowHeight(4, 24);

    // The arguments are the source row, the row to insert before and the number of copies. Copies
    // fill rows 4 to 6 and old row 4 moves to 7.
    s.insertRowCopies(3, 4, 3);

    for (int r = 4; r <= 6; ++r) {
        QCOMPARE(s.text(r, 1), u"n"_qs);
        QCOMPARE(s.style(r, 1), boxStyle());
        // This cell has a format but no text, so copying only cells with text would lose it.
        QCOMPARE(s.style(r, 9), boxStyle());
        QCOMPARE(s.style(r, 2).fontSize, 16.0); // the row's format
        QCOMPARE(s.rowHeight(r), 32.0);
        QCOMPARE(s.mergedArea(r, 5), (CellRect{r, 4, r, 6}));
    }
    QCOMPARE(s.mergedArea(3, 5), (CellRect{3, 4, 3, 6}));
    QCOMPARE(s.text(7, 1), u"after"_qs);
    QCOMPARE(s.rowHeight(7), 24.0);
    QCOMPARE(s.style(7, 2).fontSize, CellStyle().fontSize);
    // One merge in the source row and one in each of the three copies.
    QCOMPARE(s.mergedAreas().size(), 4);

    // A copy above its source: the source moves down and is still what is copied.
    Sheet up(u"U"_qs);
    up.setText(5, 3, u"src"_qs);
    up.setRowHeight(5, 40);
    // The copies take rows 2 and 3 and push the source from 5 to 7. Reading row 5 after the shift
    // would copy the empty old row 3 instead.
    up.insertRowCopies(5, 2, 2);
    QCOMPARE(up.text(2, 3), u"src"_qs);
    QCOMPARE(up.text(3, 3), u"src"_qs);
    QCOMPARE(up.text(7, 3), u"src"_qs);
    QVERIFY(up.text(5, 3).isEmpty());
    QCOMPARE(up.rowHeight(3), 40.0);
    QCOMPARE(up.rowHeight(4), up.defaultRowHeight());
}

void SheetRowsTest::insertRowCopies_mergeLeavingTheRow_raisesAndKeepsSheet()
{
    Sheet s(u"組合せ"_qs);
    s.setText(16, 1, u"below"_qs);
    s.merge({15, 1, 16, 1});
    // Caught by hand because the message matters too: it must name the offending merge and the
    // sheet.
    try {
        s.insertRowCopies(15, 16, 3);
        QFAIL("a merge reaching out of the row was copied");
    } catch (const SheetError& error) {
        QVERIFY2(error.description().contains(u"A15:A16"), qPrintable(error.description()));
        QVERIFY(error.description().contains(u"組合せ"));
    }
    QCOMPARE(s.mergedArea(16, 1), (CellRect{15, 1, 16, 1}));
    // Still ending at row 16 shows that no rows were inserted before the error was raised.
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 16, 1}));
}

void SheetRowsTest::copyRow_overPartOfAMerge_raises()
{
    Sheet s(u"S"_qs);
    s.setText(1, 1, u"src"_qs);
    s.merge({4, 2, 6, 2});
    // Rows 5 to 8 cover only part of the merge in rows 4 to 6, and writing over them would cut it
    // in two.
    QVERIFY_THROWS_EXCEPTION(SheetError, s.copyRow(1, 5, 8));
    QCOMPARE(s.mergedArea(5, 2), (CellRect{4, 2, 6, 2}));
    QVERIFY(s.text(5, 1).isEmpty());
    QVERIFY_THROWS_EXCEPTION(SheetError, s.copyRow(5, 4, 6)); // onto itself

    // Merges lying wholly in the rows written over give way to the copy.
    s.copyRow(1, 3, 7);
    QVERIFY(!s.mergedArea(5, 2).has_value());
    QCOMPARE(s.text(6, 1), u"src"_qs);
}

// Guards against copies sharing cells with the source or with each other: after an edit to row 3,
// rows 1, 2 and 4 must read as before.
void SheetRowsTest::copyRow_copiesChangeApart()
{
    Sheet s(u"S"_qs);
    s.setText(1, 1, u"src"_qs);
    s.setStyle(1, 2, boxStyle());
    s.copyRow(1, 2, 4);
    s.setText(3, 1, u"own"_qs);
    s.setStyle(3, 2, boldStyle());
    s.setText(3, 5, u"new"_qs);
    for (const int row : {1, 2, 4}) {
        QCOMPARE(s.text(row, 1), u"src"_qs);
        QCOMPARE(s.style(row, 2), boxStyle());
        QVERIFY(s.text(row, 5).isEmpty());
    }
    QCOMPARE(s.text(3, 1), u"own"_qs);
    QCOMPARE(s.style(3, 2), boldStyle());

    s.copyRow(6, 2, 3); // an empty row empties its copies
    QVERIFY(s.text(2, 1).isEmpty());
    QVERIFY(s.text(3, 5).isEmpty());
    QCOMPARE(s.style(3, 2), CellStyle());
    // Row 4 lies outside the rows just overwritten and keeps the earlier copy.
    QCOMPARE(s.text(4, 1), u"src"_qs);
}

void SheetRowsTest::write_offTheSheet_raisesAndKeepsSheet_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("row 0") << 0;
    QTest::newRow("row -1") << -1;
    QTest::newRow("past the last row") << SheetLimits::MaxRows + 1;
}

void SheetRowsTest::write_offTheSheet_raisesAndKeepsSheet()
{
    QFETCH(int, row);
    Sheet sheet(u"S"_qs);
    sheet.setText(2, 2, u"x"_qs);
    QVERIFY_THROWS_EXCEPTION(SheetError, sheet.setText(row, 1, u"y"_qs));
    QVERIFY_THROWS_EXCEPTION(SheetError, sheet.setStyle(row, 1, boldStyle()));
    QCOMPARE(sheet.text(2, 2), u"x"_qs);
    // The used area still ends at the one cell written, so the refused calls left no stray row or
    // column behind.
    QCOMPARE(sheet.usedArea(), (CellRect{1, 1, 2, 2}));
}
