// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_plansheets.h"

#include "groupbuilder.h"
#include "plansheets.h"
#include "sheetchecks.h"
#include "sheeterror.h"
#include "sheettestsupport.h"

#include <QTest>

// Each player's seat is looked up by name in every round, so the two rounds seat the same seven
// players differently. え sits second at table 2 in round 1 and first at table 1 in round 2, which
// gives 2-B and 1-A.
void PlanSheetsTest::schedule_oneRowAPlayerOneColumnARound()
{
    // Seven players, two rounds: tables of four and three.
    const QList<GroupTable> rounds = {
        tableOf({{u"か"_qs, u"い"_qs, u"お"_qs, u"あ"_qs}, {u"く"_qs, u"え"_qs, u"き"_qs}}),
        tableOf({{u"え"_qs, u"あ"_qs, u"く"_qs, u"か"_qs}, {u"い"_qs, u"き"_qs, u"お"_qs}})};
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"組合せ表"_qs);
    const Sheet& s = ws.sheet();
    // The participant list's order.
    const QStringList players = {u"あ"_qs, u"い"_qs, u"え"_qs, u"お"_qs, u"か"_qs, u"き"_qs, u"く"_qs};
    FillScheduleSheet(ws, rounds, players, {u"春季大会"_qs, QDate(2027, 1, 4)});

    QCOMPARE(s.text(2, 1), u"春季大会　2027年1月4日"_qs);
    QCOMPARE(s.text(4, 1), u"No."_qs);
    QCOMPARE(s.text(4, 2), u"氏名"_qs);
    QCOMPARE(s.text(4, 3), u"第 1 回戦"_qs);
    QCOMPARE(s.text(4, 4), u"第 2 回戦"_qs);
    // Two rounds take columns 3 and 4, so the cell where a third heading would go must be empty.
    QVERIFY(s.text(4, 5).isEmpty());
    // In the list's order, each round's table and seat.
    const QList<QStringList> expected = {
        {u"1"_qs, u"あ"_qs, u"1-D"_qs, u"1-B"_qs}, {u"2"_qs, u"い"_qs, u"1-B"_qs, u"2-A"_qs},
        {u"3"_qs, u"え"_qs, u"2-B"_qs, u"1-A"_qs}, {u"4"_qs, u"お"_qs, u"1-C"_qs, u"2-C"_qs},
        {u"5"_qs, u"か"_qs, u"1-A"_qs, u"1-D"_qs}, {u"6"_qs, u"き"_qs, u"2-C"_qs, u"2-B"_qs},
        {u"7"_qs, u"く"_qs, u"2-A"_qs, u"1-C"_qs}};
    // Player p stands in row 5 + p, which puts the seven players in rows 5 to 11. The row after
    // them is checked once the loop is done.
    for (int p = 0; p < expected.size(); ++p) {
        for (int c = 0; c < 4; ++c)
            QCOMPARE(s.text(5 + p, 1 + c), expected.at(p).at(c));
        QVERIFY(boxed(s.style(5 + p, 4)));
        QVERIFY2(!boxed(s.style(5 + p, 5)), "a round column not in the plan stays bare");
    }
    QVERIFY(s.text(12, 2).isEmpty());
}

// One round more than ScheduleRounds has to end in a SheetError. The player list is taken from the
// same rounds, so the two arguments agree and the number of rounds is what is put to the test.
void PlanSheetsTest::schedule_tooManyRounds_refused()
{
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"組合せ表"_qs);
    const QList<GroupTable> rounds(ScheduleRounds + 1, groupsOf(8));
    QVERIFY_THROWS_EXCEPTION(SheetError, FillScheduleSheet(ws, rounds, PlayersOf(rounds), {}));
}

void PlanSheetsTest::roundTables_aBlockARound()
{
    const QList<GroupTable> rounds = {
        tableOf({{u"か"_qs, u"い"_qs, u"お"_qs, u"あ"_qs}, {u"く"_qs, u"え"_qs, u"き"_qs}}),
        tableOf({{u"え"_qs, u"あ"_qs, u"く"_qs, u"か"_qs}, {u"い"_qs, u"き"_qs, u"お"_qs}}),
        tableOf({{u"あ"_qs, u"き"_qs, u"か"_qs, u"く"_qs}, {u"お"_qs, u"え"_qs, u"い"_qs}})};
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"卓組表"_qs);
    const Sheet& s = ws.sheet();
    FillRoundTablesSheet(ws, rounds, {u"春季大会"_qs, QDate(2027, 1, 4)});
    QCOMPARE(s.text(2, 1), u"春季大会　2027年1月4日"_qs);
    // Blocks of four rows: caption, heading, two tables.
    for (int r = 0; r < 3; ++r) {
        // The blocks start at rows 4, 8 and 12, so the third ends at row 15 and row 16 must be
        // empty. A change to the number of tables above changes this step of four as well.
        const int top = 4 + 4 * r;
        QCOMPARE(s.text(top, 1), QStringLiteral("第 %1 回戦").arg(r + 1));
        const QStringList heading = {u"卓"_qs, u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(s.text(top + 1, 1 + c), heading.at(c));
        for (int t = 0; t < 2; ++t) {
            QCOMPARE(s.text(top + 2 + t, 1), QString::number(t + 1));
            // value() gives an empty string past the end of the list, so for a table of three the
            // D cell is expected to be empty.
            for (int place = 0; place < 4; ++place)
                QCOMPARE(s.text(top + 2 + t, 2 + place), rounds.at(r).at(t).places.value(place));
            // Column 5 is seat D, so the frame must be there even for the table of three, which
            // has no name to put in it.
            QVERIFY(boxed(s.style(top + 2 + t, 5)));
        }
    }
    QVERIFY(s.text(16, 1).isEmpty());
}

void PlanSheetsTest::slips_twoAcrossFourDownWithEveryRound()
{
    // Nine rounds of one table of three, so that the ninth goes to the right pair of columns.
    QList<GroupTable> rounds;
    // The table is the same in all nine rounds, so each player keeps one seat and a single
    // expected string serves the whole slip.
    for (int r = 0; r < 9; ++r)
        rounds.append(tableOf({{u"か"_qs, u"い"_qs, u"お"_qs}}));
    const QStringList players = {u"い"_qs, u"お"_qs, u"か"_qs};
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"個人票"_qs);
    const Sheet& s = ws.sheet();
    FillSlipsSheet(ws, rounds, players, {u"月例会"_qs, QDate(2027, 1, 4)});
    // Slip 1 at A1, slip 2 at G1, slip 3 at A12 (the second block of eleven rows).
    const QList<std::tuple<int, int, QString, QString>> slips = {
        {1, 1, u"い"_qs, u"1-B"_qs}, {1, 7, u"お"_qs, u"1-C"_qs}, {12, 1, u"か"_qs, u"1-A"_qs}};
    for (const auto& [top, left, name, seat] : slips) {
        QCOMPARE(s.text(top, left), name + u" さん"_qs);
        QCOMPARE(s.text(top + 1, left), u"月例会　2027年1月4日"_qs);
        // Rounds 1 to 8 run down the left pair of columns from two rows below the name. Round 9
        // starts again at that same row, two columns to the right, and the cell under it stays
        // empty because there is no tenth round.
        for (int r = 0; r < 8; ++r) {
            QCOMPARE(s.text(top + 2 + r, left), QStringLiteral("第 %1 回戦").arg(r + 1));
            QCOMPARE(s.text(top + 2 + r, left + 1), seat);
        }
        QCOMPARE(s.text(top + 2, left + 2), u"第 9 回戦"_qs);
        QCOMPARE(s.text(top + 2, left + 3), seat);
        QVERIFY(s.text(top + 3, left + 2).isEmpty());
    }
    // Three slips leave the fourth place, at G12, unused. Row 23 is where a third block of eleven
    // rows would begin.
    QVERIFY(s.text(12, 7).isEmpty());
    QVERIFY(s.text(23, 1).isEmpty());
}

void PlanSheetsTest::slips_eightOnAnA4Page()
{
    QStringList players;
    for (int i = 1; i <= 17; ++i)
        players.append(QStringLiteral("選手%1").arg(i));
    // Fifteen rounds run past the eight of the left pair, so both pairs of columns are in use
    // while the pages are counted.
    QList<GroupTable> rounds(15, BuildGroups(players));
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"個人票"_qs);
    FillSlipsSheet(ws, rounds, players, {});
    // PrintPreview is called on the application and names no sheet, so the slips sheet is selected
    // before it.
    ws.Select();
    book.application.SetVisible(true);
    book.application.PrintPreview();
    // 17 slips: two full pages of eight and one more.
    QCOMPARE(book.preview.pages().size(), 3);
}

// An event with neither name nor date must leave the template's text in G2 alone. This is checked
// first, because the second call overwrites that text. A name without a date is written by itself,
// with no wide space after it.
void PlanSheetsTest::eventHeading_inTheDateCellOfTheGroupSheet()
{
    OpenTemplate book;
    BuiltinWorksheet& ws = book.worksheet(u"組合せ"_qs);
    const QString before = ws.sheet().text(2, 7);
    FillEventHeading(ws, {});
    QCOMPARE(ws.sheet().text(2, 7), before);
    FillEventHeading(ws, {u"月例会"_qs, {}});
    QCOMPARE(ws.sheet().text(2, 7), u"月例会"_qs);
}
