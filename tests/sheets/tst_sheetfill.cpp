// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_sheetfill.h"

#include "builtinrange.h"
#include "celladdress.h"
#include "groupsheet.h"
#include "lotterysheet.h"
#include "sheetchecks.h"
#include "sheettestsupport.h"

#include <QTest>

namespace {

// Reads the bottom edge of this one cell. A line held only as the top edge of the cell beneath
// does not count, and neither does a dashed one.
bool lineBelow(const Sheet& s, int row, int column)
{
    return s.style(row, column).border(Edge::Bottom).line == BorderLine::Continuous;
}

} // namespace

// The notes row ends up at groupCount + 6 in each case. Four groups fill rows 5 to 8, rows 9 to 15
// go, and 17 - 7 = 10; twelve groups need one row more than the template's eleven, and 17 + 1 =
// 18.
void SheetFillTest::groupSheet_fillsRowsAndDeletesTheRest_data()
{
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<int>("notesRow"); // where the template's "備考" (row 17) ends up
    QTest::newRow("4 groups delete 9:15") << 4 << 10;
    QTest::newRow("10 groups delete 15 alone") << 10 << 16;
    QTest::newRow("11 groups delete nothing") << 11 << 17;
    QTest::newRow("12 groups add a row to the frame") << 12 << 18;
}

void SheetFillTest::groupSheet_fillsRowsAndDeletesTheRest()
{
    QFETCH(int, groupCount);
    QFETCH(int, notesRow);
    QList<QStringList> places;
    for (int g = 1; g <= groupCount; ++g)
        places.append({QStringLiteral("%1A").arg(g), QStringLiteral("%1B").arg(g), QStringLiteral("%1C").arg(g),
                       QStringLiteral("%1D").arg(g)});
    OpenTemplate book;
    const Sheet& s = book.sheet(u"組合せ"_qs);
    // Both heights are read before the fill, since deleting or inserting rows moves the rows they
    // belong to. Row 16 is the spacer under the frame and row 5 the first group's row.
    const double spacerHeight = s.rowHeight(16);
    const double groupHeight = s.rowHeight(5);

    FillGroupSheet(book.worksheet(u"組合せ"_qs), tableOf(places));

    for (int g = 1; g <= groupCount; ++g) {
        // Group g is written to row g + 4, with its places in columns C, E, G and I. The columns
        // between them must stay empty.
        const int r = g + 4;
        QCOMPARE(s.text(r, 3), QStringLiteral("%1A").arg(g));
        QCOMPARE(s.text(r, 5), QStringLiteral("%1B").arg(g));
        QCOMPARE(s.text(r, 7), QStringLiteral("%1C").arg(g));
        QCOMPARE(s.text(r, 9), QStringLiteral("%1D").arg(g));
        for (int spacer : {2, 4, 6, 8})
            QVERIFY(s.text(r, spacer).isEmpty());
    }
    // The notes text and the line under it have to move together, so both are looked for in the
    // same shifted row.
    QCOMPARE(s.text(notesRow, 1), u"備考"_qs);
    QVERIFY(lineBelow(s, notesRow, 3));
    // With four groups the seven deleted rows bring the spacer up from row 16 to row 9, which is
    // groupCount + 5. Its height tells it apart from a group row that was merely emptied.
    if (groupCount < 11) {
        // The template's spacer row follows the last group, and the frames of the deleted rows are gone.
        QCOMPARE(s.rowHeight(groupCount + 5), spacerHeight);
        QVERIFY(!boxed(s.style(groupCount + 5, 3)));
        QVERIFY(s.text(groupCount + 5, 1).isEmpty());
    }
    // Matters most for twelve groups: the last one lands in row 16, where the spacer was, and must
    // have the height of a group row.
    QCOMPARE(s.rowHeight(groupCount + 4), groupHeight);
    QCOMPARE(s.text(4, 1), u"組"_qs);
}

// Eleven groups fill rows 5 to 15 exactly, so no row is deleted or inserted and every cell can be
// checked where it was set up.
void SheetFillTest::groupSheet_clearsOnlyB5ToI11()
{
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"組合せ"_qs);
    const Sheet& s = ws.sheet();
    // Left over in the template: in the cleared block and below it.
    ws.Range(u"B5:I11"_qs)->SetValue(u"old"_qs);
    // These cells belong to groups 8 to 11. As their groups have no fourth place, neither the
    // clearing nor the writing may reach them.
    ws.Range(u"I12:I15"_qs)->SetValue(u"kept"_qs);
    QList<QStringList> places;
    for (int g = 1; g <= 11; ++g)
        places.append({u"a"_qs, u"b"_qs, u"c"_qs}); // groups of three write nothing to I

    FillGroupSheet(ws, tableOf(places));

    for (int r = 5; r <= 11; ++r) {
        QCOMPARE(s.text(r, 3), u"a"_qs);
        // Columns 2, 4, 6 and 8 lie between the places and column 9 is the missing fourth place.
        // Nothing is written there afterwards, so they are empty only if the clearing reached
        // them.
        for (int c : {2, 4, 6, 8, 9})
            QVERIFY2(s.text(r, c).isEmpty(), qPrintable(QStringLiteral("row %1 col %2").arg(r).arg(c)));
        QVERIFY(boxed(s.style(r, 9))); // formats stay
    }
    for (int r = 12; r <= 15; ++r) {
        QCOMPARE(s.text(r, 9), u"kept"_qs);
        QVERIFY(boxed(s.style(r, 9)));
    }
}

// A place that is in the group but blank is written as empty text and wipes what the cell held.
// That differs from a place the group lacks, which leaves its cell alone.
void SheetFillTest::groupSheet_blankPlacesWriteEmptyText()
{
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"組合新"_qs);
    ws.Range(u"E12:I12"_qs)->SetValue(u"old"_qs); // row 12 is not cleared, so the blanks must be written
    QList<QStringList> places;
    for (int g = 1; g <= 7; ++g)
        places.append({u"x"_qs, u"x"_qs, u"x"_qs, u"x"_qs});
    // The eighth group goes to row 8 + 4 = 12, the first row under the cleared block.
    places.append({u"fifth"_qs, QString(), QString(), QString()});

    FillGroupSheet(ws, tableOf(places));

    const Sheet& s = ws.sheet();
    QCOMPARE(s.text(12, 3), u"fifth"_qs);
    QVERIFY(s.text(12, 5).isEmpty());
    QVERIFY(s.text(12, 7).isEmpty());
    QVERIFY(s.text(12, 9).isEmpty());
    QCOMPARE(s.text(12, 6), u"old"_qs); // only the place columns are written
}

void SheetFillTest::gap_keepsNumbersOnBothSheets()
{
    // A group that went after the draw leaves its number empty; the groups after it keep theirs.
    const GroupTable table = tableOf({{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs},
                                      {QString(), QString(), QString()},
                                      {u"e"_qs, u"f"_qs, u"g"_qs, u"h"_qs}});
    OpenTemplate book;
    FillGroupSheet(book.worksheet(u"組合せ"_qs), table);
    const Sheet& groups = book.sheet(u"組合せ"_qs);
    QCOMPARE(groups.text(5, 3), u"a"_qs);
    for (const int column : {3, 5, 7, 9})
        QVERIFY(groups.text(6, column).isEmpty());
    // Spaces around the number are ignored here; what counts is that the third group still has
    // number 3 after the empty one.
    QCOMPARE(groups.text(7, 1).trimmed(), u"3"_qs);
    QCOMPARE(groups.text(7, 3), u"e"_qs);
    QCOMPARE(groups.text(7, 9), u"h"_qs);

    // On this sheet the blank group takes no block. The names a to d fill the blocks at rows 1, 3,
    // 5 and 7, and e follows directly at row 9 as number 5, yet its assignment still says group 3.
    // The last name, h, is at row 15, so row 17 is empty.
    FillLotterySheet(book.worksheet(u"アミダ"_qs), table, 1);
    const Sheet& lottery = book.sheet(u"アミダ"_qs);
    QCOMPARE(lottery.text(7, 2), u"d"_qs);
    QCOMPARE(lottery.text(9, 1), u"5"_qs);
    QCOMPARE(lottery.text(9, 2), u"e"_qs);
    QCOMPARE(lottery.text(9, 8), u"3組 - A番"_qs);
    QCOMPARE(lottery.text(15, 8), u"3組 - D番"_qs);
    QVERIFY(lottery.text(17, 1).isEmpty());
}

void SheetFillTest::lottery_formatsOneBlockPerParticipant()
{
    OpenTemplate book;
    const Sheet& s = book.sheet(u"アミダ"_qs);
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(7), 1); // groups of 4 and 3

    const QStringList assignments{u"1組 - A番"_qs, u"1組 - B番"_qs, u"1組 - C番"_qs, u"1組 - D番"_qs,
                                  u"2組 - A番"_qs, u"2組 - B番"_qs, u"2組 - C番"_qs};
    for (int k = 0; k < 7; ++k) {
        // Each block is two rows high, so the blocks start at rows 1, 3, 5 and so on up to 13. The
        // texts are in the upper row.
        const int top = 1 + 2 * k;
        QCOMPARE(s.text(top, 1), QString::number(k + 1));
        QCOMPARE(s.text(top, 2), QStringLiteral("参加者%1").arg(k + 1));
        QCOMPARE(s.text(top, 8), assignments.at(k));
        // The merged areas are asked for from a cell in the lower row, which shows that the merge
        // covers both rows and not just the cell with the text.
        QCOMPARE(s.mergedArea(top + 1, 1), (CellRect{top, 1, top + 1, 1}));
        QCOMPARE(s.mergedArea(top + 1, 3), (CellRect{top, 2, top + 1, 3}));
        QCOMPARE(s.mergedArea(top + 1, 9), (CellRect{top, 8, top + 1, 9}));
        for (int c : {1, 2, 3, 8, 9}) {
            QVERIFY(boxed(s.style(top, c)));
            QVERIFY(boxed(s.style(top + 1, c)));
            QCOMPARE(s.style(top, c).vertical, VerticalAlign::Center);
        }
        QCOMPARE(s.style(top, 1).horizontal, HorizontalAlign::Center);
        QCOMPARE(s.style(top, 8).horizontal, HorizontalAlign::Center);
        QCOMPARE(s.style(top, 2).horizontal, HorizontalAlign::Left); // as the template has it
        // The line at mid-height from the name to the assignment, and nothing else in D to G.
        for (int c = 4; c <= 7; ++c) {
            QVERIFY(lineBelow(s, top, c));
            QVERIFY(!lineBelow(s, top + 1, c));
            QVERIFY(s.text(top, c).isEmpty());
            QVERIFY(!s.mergedArea(top, c).has_value());
        }
    }
    // The eighth block is never formatted.
    QVERIFY(!s.mergedArea(15, 1).has_value());
    QVERIFY(!boxed(s.style(15, 1)));
    // Seven blocks of two rows end at row 14, and the assignments end in column I. A format set
    // beyond the last participant would enlarge this area.
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 14, 9}));
}

void SheetFillTest::lottery_skipsBlankPlaces()
{
    OpenTemplate book;
    const Sheet& s = book.sheet(u"アミダ"_qs);
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(5), 21); // the second group has three blanks

    // The fifth name starts at row 21 + 2 * 4 = 29. The three blanks after it get no block, so row
    // 31 has neither text nor a merge.
    QCOMPARE(s.text(29, 2), u"参加者5"_qs);
    QCOMPARE(s.text(29, 8), u"2組 - A番"_qs);
    QCOMPARE(s.mergedArea(30, 2), (CellRect{29, 2, 30, 3}));
    QVERIFY(s.text(31, 1).isEmpty());
    QVERIFY(!s.mergedArea(31, 1).has_value());
    // The used area begins at row 1 although the first block begins at row 21, so it can't tell
    // whether the rows above were formatted. The style in row 20 is checked for that.
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 30, 9}));
    QVERIFY(!s.style(20, 1).showsWithoutText()); // nothing above the first block
}

// Starting at 52 - 2 * n puts the last of n blocks at rows 50 and 51, whatever n is. With 20
// participants the first block is at row 12.
void SheetFillTest::lottery_lastBlockEndsAtRow51()
{
    OpenTemplate book;
    const Sheet& s = book.sheet(u"アミダ"_qs);
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(20), 52 - 2 * 20);
    QCOMPARE(s.text(12, 1), u"1"_qs);
    QCOMPARE(s.text(50, 1), u"20"_qs);
    QCOMPARE(s.text(50, 8), u"5組 - D番"_qs);
    QCOMPARE(s.mergedArea(51, 9), (CellRect{50, 8, 51, 9}));
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 51, 9}));
}

namespace {

// Another engine's worksheet, as far as the fill can tell: it takes the path through ranges.
class ForwardingWorksheet : public SheetWorksheet
{
public:
    explicit ForwardingWorksheet(SheetWorksheet& inner) : m_inner(inner) {}
    // Ranges come from the wrapped worksheet, so what is written through them lands in its sheet,
    // where the test reads it afterwards.
    std::unique_ptr<SheetRange> Range(const QString& address) override { return m_inner.Range(address); }
    void DeleteRows(const QString& address) override { m_inner.DeleteRows(address); }
    void InsertRowCopies(const QString& source, const QString& destination) override
    {
        m_inner.InsertRowCopies(source, destination);
    }
    void Select() override { m_inner.Select(); }

private:
    // Held by reference and not owned: the wrapped worksheet must outlive this object.
    SheetWorksheet& m_inner;
};

} // namespace

// Every case runs once on the built-in worksheet and once through ranges, as both ways must give
// the same cells. The sizes cover a short last group, blank places, a list of 260 rows and the
// sheet that has groups and lottery together.
void SheetFillTest::lottery_sameCellsAsBlockByBlock_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("participants");
    QTest::addColumn<bool>("groupsFirst");
    QTest::addColumn<bool>("throughRanges");
    for (const bool ranges : {false, true}) {
        const char* way = ranges ? "ranges" : "built-in";
        QTest::addRow("lottery, 7, %s", way) << u"アミダ"_qs << 7 << false << ranges;
        QTest::addRow("lottery, 5 with blanks, %s", way) << u"アミダ"_qs << 5 << false << ranges;
        QTest::addRow("lottery, 130, %s", way) << u"アミダ"_qs << 130 << false << ranges;
        QTest::addRow("combined, 20, %s", way) << u"組合新"_qs << 20 << true << ranges;
    }
}

// Formatting whole columns at once gives exactly the cells that formatting block by block gives.
void SheetFillTest::lottery_sameCellsAsBlockByBlock()
{
    QFETCH(QString, sheet);
    QFETCH(int, participants);
    QFETCH(bool, groupsFirst);
    QFETCH(bool, throughRanges);
    const GroupTable groups = groupsOf(participants);
    // Below the groups, 20 participants start at row 12 so that the last block ends at row 51.
    // Without groups the list starts at row 1.
    const int first = groupsFirst ? 52 - 2 * participants : 1;

    OpenTemplate filled;
    OpenTemplate plain;
    // Both books get the same groups first, so any difference found later comes from the lottery
    // part.
    if (groupsFirst) {
        FillGroupSheet(filled.worksheet(sheet), groups);
        FillGroupSheet(plain.worksheet(sheet), groups);
    }
    ForwardingWorksheet forwarding(filled.worksheet(sheet));
    if (throughRanges)
        FillLotterySheet(forwarding, groups, first);
    else
        FillLotterySheet(filled.worksheet(sheet), groups, first);
    // The plain way: the same texts, then every block formatted by itself.
    BuiltinWorksheet& ws = plain.worksheet(sheet);
    // Counts the names written so far, not the places passed. A blank place leaves it unchanged,
    // so the next name takes the next block and number while g and s still give its real group and
    // seat. With seven participants from row 1, the fifth name has k = 4, g = 2 and s = 1: row 9,
    // number 5, seat A of group 2.
    int k = 0;
    for (int g = 1; g <= groups.size(); ++g) {
        for (int s = 1; s <= groups.at(g - 1).places.size(); ++s) {
            const QString& name = groups.at(g - 1).places.at(s - 1);
            if (name.isEmpty())
                continue;
            const QString row = QString::number(first + 2 * k);
            ws.Range(u'A' + row)->SetValue(QString::number(k + 1));
            ws.Range(u'B' + row)->SetValue(name);
            ws.Range(u'H' + row)->SetValue(QStringLiteral("%1組 - %2番").arg(g).arg(QChar(u'A' + s - 1)));
            ++k;
        }
    }
    for (int b = 0; b < k; ++b) {
        const int top = first + 2 * b;
        FormatBlock(ws, QStringLiteral("A%1:A%2").arg(top).arg(top + 1));
        FormatBlock(ws, QStringLiteral("B%1:C%2").arg(top).arg(top + 1));
        FormatBlock(ws, QStringLiteral("H%1:I%2").arg(top).arg(top + 1));
        // Drawn after the three blocks because it sets the bottom edge of cells in B, C and H that
        // FormatBlock has given borders too. Both ends of the address take the same row: for top =
        // 9 it is B9:H9.
        ws.Range(QStringLiteral("B%1:H%1").arg(top))->SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Continuous);
    }

    const Sheet& a = filled.sheet(sheet);
    const Sheet& b = plain.sheet(sheet);
    // Catches a cell formatted outside the window that the loops below compare.
    QCOMPARE(a.usedArea(), b.usedArea());
    // The last block ends at row first + 2 * k - 1, so the comparison runs three rows past it, and
    // two columns past I. Stray formats next to the list show up with their position.
    for (int r = 1; r <= first + 2 * k + 2; ++r) {
        for (int c = 1; c <= 11; ++c) {
            const QString at = QStringLiteral("row %1, column %2").arg(r).arg(c);
            QVERIFY2(a.text(r, c) == b.text(r, c), qPrintable(at));
            QVERIFY2(a.style(r, c) == b.style(r, c), qPrintable(at));
            QVERIFY2(a.mergedArea(r, c) == b.mergedArea(r, c), qPrintable(at));
        }
    }
}

// Six participants make two groups of three. The fourth name must start again at A in group 2 and
// not become D of group 1.
void SheetFillTest::lottery_groupOfThreeRunsAToC()
{
    OpenTemplate book;
    const Sheet& s = book.sheet(u"アミダ"_qs);
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(6), 1); // 3, 3
    QStringList texts;
    for (int k = 0; k < 6; ++k)
        texts.append(s.text(1 + 2 * k, 8));
    QCOMPARE(texts, QStringList({u"1組 - A番"_qs, u"1組 - B番"_qs, u"1組 - C番"_qs, u"2組 - A番"_qs, u"2組 - B番"_qs,
                                 u"2組 - C番"_qs}));
}

// Names are stored as typed: a leading equals sign makes no formula, the spaces at both ends are
// kept and a leading @ is not dropped. The three names are in the upper rows of their blocks, 1, 3
// and 5.
void SheetFillTest::lottery_namesStayText()
{
    OpenTemplate book;
    const Sheet& s = book.sheet(u"アミダ"_qs);
    FillLotterySheet(book.worksheet(u"アミダ"_qs), tableOf({{u"=1+2"_qs, u" 空白 "_qs, u"@x"_qs}}), 1);
    QCOMPARE(s.text(1, 2), u"=1+2"_qs);
    QCOMPARE(s.text(3, 2), u" 空白 "_qs);
    QCOMPARE(s.text(5, 2), u"@x"_qs);
}

// The choice follows the block's first column: A and H are centred across, B and D are not. The
// address D3:G4 shows that a block other than the name keeps its alignment as well.
void SheetFillTest::formatBlock_centresAcrossOnlyForAOrH_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("centredAcross");
    QTest::newRow("number") << u"A3:A4"_qs << true;
    QTest::newRow("name") << u"B3:C4"_qs << false;
    QTest::newRow("assignment") << u"H3:I4"_qs << true;
    QTest::newRow("line area") << u"D3:G4"_qs << false;
}

void SheetFillTest::formatBlock_centresAcrossOnlyForAOrH()
{
    QFETCH(QString, address);
    QFETCH(bool, centredAcross);
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"アミダ"_qs);
    ws.Range(address)->SetHorizontalAlignment(XlHAlign::Right); // so that only FormatBlock can centre it

    FormatBlock(ws, address);

    const CellRect block = ParseCellRange(address);
    const Sheet& s = ws.sheet();
    // Asked from the bottom right cell, so the merge must span the whole address.
    QCOMPARE(s.mergedArea(block.bottom, block.right), block);
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            // Where the block is not centred across, the Right set beforehand must survive.
            // Vertical centring and the frame apply to all four addresses.
            QCOMPARE(s.style(r, c).horizontal, centredAcross ? HorizontalAlign::Center : HorizontalAlign::Right);
            QCOMPARE(s.style(r, c).vertical, VerticalAlign::Center);
            QVERIFY(boxed(s.style(r, c)));
        }
    }
}

void SheetFillTest::styleEdits_eachKindItsOwn()
{
    // Edits of cells that start alike are remembered per kind and value, so that none stands in for
    // another; the same edit again gives the same format.
    Sheet sheet(QStringLiteral("s"));
    // Each column gives one cell in row 1 of a new sheet, so the cells start with the same format
    // and differ only by the edits made here.
    const auto range = [&sheet](int column) { return BuiltinRange(sheet, CellRect{1, column, 1, column}); };
    range(1).SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Continuous);
    range(2).SetBorderLineStyle(XlBorder::Top, XlLineStyle::Continuous);
    range(3).SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Dash);
    range(4).SetBordersLineStyle(XlLineStyle::Continuous);
    // Repeats the edit of column 1 after other edits have come between, and must end in an equal
    // format.
    range(5).SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Continuous);
    range(6).SetHorizontalAlignment(XlHAlign::Center);
    range(7).SetHorizontalAlignment(XlHAlign::Right);
    range(8).SetVerticalAlignment(XlVAlign::Center);
    // The second edit of column 6 starts from a format that is already centred across. It is the
    // same edit as in column 8 but must not end in the same format, or the horizontal centring
    // would be lost.
    range(6).SetVerticalAlignment(XlVAlign::Center);
    const auto line = [&sheet](int column, Edge edge) { return sheet.style(1, column).border(edge).line; };
    QCOMPARE(line(1, Edge::Bottom), BorderLine::Continuous);
    QCOMPARE(line(1, Edge::Top), BorderLine::None);
    QCOMPARE(line(2, Edge::Top), BorderLine::Continuous);
    QCOMPARE(line(2, Edge::Bottom), BorderLine::None);
    QCOMPARE(line(3, Edge::Bottom), BorderLine::Dash);
    for (const Edge edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom})
        QCOMPARE(line(4, edge), BorderLine::Continuous);
    QVERIFY(sheet.style(1, 5) == sheet.style(1, 1));
    QCOMPARE(sheet.style(1, 6).horizontal, HorizontalAlign::Center);
    QCOMPARE(sheet.style(1, 6).vertical, VerticalAlign::Center);
    QCOMPARE(sheet.style(1, 7).horizontal, HorizontalAlign::Right);
    QCOMPARE(sheet.style(1, 8).vertical, VerticalAlign::Center);
    // Center exists for both directions. Centring column 8 vertically must not bring in the
    // horizontal centring that column 6 was given.
    QVERIFY(sheet.style(1, 8).horizontal != HorizontalAlign::Center);
}
