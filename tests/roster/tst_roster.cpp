// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fakehost.h"
#include "plainalgorithms.h"

#include "memberfile.h"
#include "namelist.h"
#include "roster.h"
#include "separator.h"
#include "shuffle.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#include <unistd.h>

namespace {

// Title that the missing-file test expects on its message. Spelled out here rather than taken from
// the code under test, so a change of wording there makes the test fail.
const QString Error = QStringLiteral("エラー");
// Expected both as the text of ListFullError and as the message shown by ReadMemberFile. The
// number is part of the literal, so it has to be edited by hand if NameList::MaxCount changes.
const QString Full = QStringLiteral("登録できる人数の上限（32767人）を超えました。");

QStringList namesOf(const NameList& list)
{
    return list.names();
}

// Builds file contents in the Windows Japanese encoding. Calling the encoder yields a proxy, and
// storing it in a QByteArray is what runs the conversion, while the encoder still exists.
QByteArray cp932(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder(text);
    return bytes;
}

// Counts the entries of /proc/self/fd, so it works only where that folder exists, as on Linux. The
// number includes everything else the process holds open and means something only when compared
// with a second call. QDir::System is needed for entries that do not resolve to regular files,
// such as pipes and sockets.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Repeatable draws in the range 0 up to but excluding 1: the same seed gives the same list. The
// shift leaves 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216,
// about 0.99999994. Converting all 32 bits could round up to 1.0.
QList<float> randomDraws(int count, unsigned seed)
{
    std::mt19937 random(seed);
    QList<float> draws;
    for (int i = 0; i < count; ++i)
        draws.append(float(random() >> 8) / 16777216.0f);
    return draws;
}

// Gives distinct names counted from 0: stem "p" and count 3 give p0, p1, p2. The highest number is
// count - 1, which the limit tests rely on. A count of 0 gives an empty list.
QStringList numbered(const QString& stem, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(stem + QString::number(i));
    return names;
}

} // namespace

// QtTest runs the private slots as tests; a slot named like a test plus _data fills the table from
// which that test fetches its rows. Each test builds its own lists, Roster and FakeHost, so none
// depends on what another left behind.
class RosterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortedList_keepsCollationOrderAndArrivalForTies_data();
    void sortedList_keepsCollationOrderAndArrivalForTies();
    void sortedList_batchEqualsOneByOne();
    void lists_refuseEntryPastLimitAndKeepTheRest();
    void addIfAbsent_onePersonAcrossSpacesOtherwiseExact();
    void models_passModelTester();

    void seedMembers_givesEighteenSortedNames();
    void addSelected_addsInMemberOrderAndSkipsPresent();
    void selection_countAndIndexesFollowEveryChange_data();
    void selection_countAndIndexesFollowEveryChange();
    void addOther_emptyDoesNothingAndNameIsNotTrimmed();
    void deleteSelected_selectsSuccessorOrNewLast_data();
    void deleteSelected_selectsSuccessorOrNewLast();
    void deleteSelected_withoutSelectionDoesNothing();
    void clearParticipants_keepsMembersAndTheirSelection();
    void refresh_availabilityAndCounter_data();
    void refresh_availabilityAndCounter();

    void separator_data();
    void separator();

    void readMemberFile_data();
    void readMemberFile();
    void readMemberFile_missingFileKeepsMembersAndShowsError();
    void readMemberFile_readFailureKeepsWhatWasRead();
    void readMemberFile_emptyPathDoesNothing();
    void readMemberFile_pastLimitKeepsFirst32767();
    void readMemberFile_faultsFromDisk_data();
    void readMemberFile_faultsFromDisk();

    void shufflePass_agreesWithPlainPass_data();
    void shufflePass_agreesWithPlainPass();
    void shuffle_twoParticipantsSwap();
    void shuffle_reseedsOnceAndKeepsEveryName();
};

// Names equal but for case must stay in the order they arrived, which is why abc/ABC appears in
// both directions: a sort that broke ties by code point would fail one of the two rows.
void RosterTest::sortedList_keepsCollationOrderAndArrivalForTies_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("latin ignores case") << QStringList{"b", "C", "a"} << QStringList{"a", "b", "C"};
    QTest::newRow("case ties keep arrival") << QStringList{"abc", "ABC", "Abc"} << QStringList{"abc", "ABC", "Abc"};
    QTest::newRow("case ties keep arrival, reversed") << QStringList{"ABC", "abc"} << QStringList{"ABC", "abc"};
    QTest::newRow("kana before kanji") << QStringList{"鈴木", "あおい", "佐藤"}
                                       << QStringList{"あおい", "佐藤", "鈴木"};
}

// Runs the same row through both ways of filling a list, append for each name and appendAll for
// the batch, and holds both to one expected order.
void RosterTest::sortedList_keepsCollationOrderAndArrivalForTies()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    NameList one(NameList::Order::Sorted);
    for (const QString& name : input)
        one.append(name);
    QCOMPARE(namesOf(one), expected);
    NameList batch(NameList::Order::Sorted);
    batch.appendAll(input);
    QCOMPARE(namesOf(batch), expected);
}

// Uses the one-by-one path as the reference for the batch path, so no expected order has to be
// written down.
void RosterTest::sortedList_batchEqualsOneByOne()
{
    // Mixed case, widths and kana, with many collation ties, added on top of an existing list.
    const QStringList pool{"a", "A", "ａ", "b", "B", "あ", "ア", "ｱ", "か", "カ", "木", "林", "ab", "AB", "aB"};
    std::mt19937 random(7);
    QStringList first;
    QStringList second;
    // The first 100 names go to one batch and the other 200 to the next. Fifteen stems with a
    // digit from 0 to 2 allow only 45 different strings, so 300 draws are full of exact duplicates
    // as well as near ones.
    for (int i = 0; i < 300; ++i)
        (i < 100 ? first : second).append(pool.at(qsizetype(random() % pool.size())) + QString::number(random() % 3));
    NameList one(NameList::Order::Sorted);
    NameList batch(NameList::Order::Sorted);
    for (const QString& name : first + second)
        one.append(name);
    // The second call has to merge into a list that already holds 100 names, which a single batch
    // into an empty list would not exercise.
    batch.appendAll(first);
    batch.appendAll(second);
    QCOMPARE(namesOf(batch), namesOf(one));
}

// A batch that is too long is neither refused whole nor rolled back: appendAll throws, yet the
// names that fit remain. Both orders must behave alike.
void RosterTest::lists_refuseEntryPastLimitAndKeepTheRest()
{
    for (const auto order : {NameList::Order::Insertion, NameList::Order::Sorted}) {
        NameList list(order);
        // Five names too many. Numbering starts at 0, so with room for 32767 names the last to fit
        // is n32766 and the first refused is n32767. Arrival decides this in the sorted list too,
        // not collation.
        const QStringList names = numbered(QStringLiteral("n"), NameList::MaxCount + 5);
        QVERIFY_THROWS_EXCEPTION(ListFullError, list.appendAll(names));
        QCOMPARE(list.count(), NameList::MaxCount);
        QVERIFY(list.contains(QStringLiteral("n32766")));
        QVERIFY(!list.contains(QStringLiteral("n32767")));
        // Caught by hand because the description is checked as well, which the macro above does
        // not do. QFAIL covers the case where nothing is thrown.
        try {
            list.append(QStringLiteral("one more"));
            QFAIL("a full list took another name");
        } catch (const ListFullError& e) {
            QCOMPARE(e.description(), Full);
        }
        QCOMPARE(list.count(), NameList::MaxCount);
    }
}

// Spaces of any tested kind are ignored when two names are compared, while width, case and kana
// still tell people apart. The seven starting names therefore all get in, although several differ
// only in those respects.
void RosterTest::addIfAbsent_onePersonAcrossSpacesOtherwiseExact()
{
    NameList list(NameList::Order::Insertion);
    const QStringList names{"山田　太郎", "ｙａｍａｄａ", "yamada", "Yamada", "やまだ", "ヤマダ", "John Smith"};
    for (const QString& name : names)
        QVERIFY(AddIfAbsent(list, name));
    for (const QString& name : names)
        QVERIFY(!AddIfAbsent(list, name));
    // The same people written with other spaces.
    for (const QString& name :
         QStringList{"山田 太郎", "山田太郎", " 山田　　太郎　", "山田\t太郎", "John　Smith", "JohnSmith"})
        QVERIFY2(!AddIfAbsent(list, name), qPrintable(name));
    QCOMPARE(namesOf(list), names);
    // The person lookup must follow removals. Once the spelling with the ideographic space is
    // gone, the one with an ASCII space is accepted, goes to the end at index 6, and is found
    // again through the other spelling.
    list.removeAt(0);
    QVERIFY(!list.contains(QStringLiteral("山田 太郎")));
    QVERIFY(AddIfAbsent(list, QStringLiteral("山田 太郎")));
    QCOMPARE(list.indexOfPerson(QStringLiteral("山田　太郎")), list.count() - 1);
    // Part of a name does not match; the whole name apart from its spaces has to.
    QCOMPARE(list.indexOfPerson(QStringLiteral("山田")), -1);
    QCOMPARE(list.count(), names.size());
}

// The testers listen to the models' signals and check their consistency during every step below,
// so most of this test has no assertions of its own. They are declared after the roster and so are
// destroyed before the models they watch.
void RosterTest::models_passModelTester()
{
    Roster roster;
    QAbstractItemModelTester men(&roster.lstMen(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester play(&roster.lstPlay(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    roster.SeedMembers();
    roster.lstMen().setSelected(2, true);
    roster.lstMen().setSelected(5, true);
    roster.AddSelected();
    roster.AddOther(QStringLiteral("飛び入り"));
    roster.lstPlay().selectOnly(1);
    roster.DeleteSelected();
    FakeHost host;
    Shuffle(host, roster);
    roster.ClearParticipants();
    QCOMPARE(roster.lstMen().data(roster.lstMen().index(0), Qt::DisplayRole).toString(), roster.lstMen().at(0));
}

// An entry placed beforehand must be gone afterwards: seeding replaces the member list and does
// not add to it.
void RosterTest::seedMembers_givesEighteenSortedNames()
{
    Roster roster;
    roster.lstMen().append(QStringLiteral("前からいた人"));
    roster.SeedMembers();
    const QStringList members = namesOf(roster.lstMen());
    QCOMPARE(members.size(), 18);
    QVERIFY(!members.contains(QStringLiteral("前からいた人")));
    for (const QString& name : members) {
        // Every built-in name consists of two non-empty parts joined by exactly one ideographic
        // space, U+3000. An ASCII space would leave a single part and fail here.
        const QStringList parts = name.split(u'\u3000');
        QCOMPARE(parts.size(), 2);
        QVERIFY(!parts.at(0).isEmpty() && !parts.at(1).isEmpty());
    }
    // The expected order comes from feeding the built-in names to a fresh sorted list, so this
    // test does not repeat the collation rules.
    NameList resorted(NameList::Order::Sorted);
    for (const QString& name : Roster::builtInMembers())
        resorted.append(name);
    QCOMPARE(members, namesOf(resorted));
    // Shows that the comparison above proves something: if the built-in names were already in
    // sorted order, a seeding that skipped sorting would pass too.
    QVERIFY(members != Roster::builtInMembers());
}

void RosterTest::addSelected_addsInMemberOrderAndSkipsPresent()
{
    Roster roster;
    roster.SeedMembers();
    NameList& men = roster.lstMen();
    // Row 7 joins first and so heads the participants. The rows are then selected as 9, 2, 7, but
    // AddSelected walks them in list order and skips 7 as present, which gives 7, 2, 9.
    roster.AddOther(men.at(7));
    men.setSelected(9, true);
    men.setSelected(2, true);
    men.setSelected(7, true);
    QSignalSpy spy(&roster, &Roster::refreshed);
    roster.AddSelected();
    QCOMPARE(namesOf(roster.lstPlay()), (QStringList{men.at(7), men.at(2), men.at(9)}));
    // One signal for the whole batch, not one for each name. The members stay selected after being
    // added.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(men.selectedCount(), 3);

    // With the same rows still selected there is nothing left to add, yet the signal is sent
    // again: it follows the call, not a change.
    roster.AddSelected();
    QCOMPARE(roster.lstPlay().count(), 3);
    QCOMPARE(spy.count(), 2);
}

void RosterTest::selection_countAndIndexesFollowEveryChange_data()
{
    QTest::addColumn<NameList::Order>("order");
    QTest::newRow("insertion") << NameList::Order::Insertion;
    QTest::newRow("sorted") << NameList::Order::Sorted;
}

// Clicks, Shift ranges, Ctrl toggles and edits of the rows below a selection, in random order:
// the kept count, the lowest index and the ordered indexes always agree with a walk over every row.
void RosterTest::selection_countAndIndexesFollowEveryChange()
{
    QFETCH(NameList::Order, order);
    NameList list(order);
    QItemSelectionModel& selection = *list.selectionModel();
    std::mt19937 random(7);
    // Picks a row at random. The list must not be empty, as the modulo would then divide by zero.
    auto row = [&] { return int(random() % uint(list.count())); };
    int added = 0;
    // The random part scatters the names: a draw of 57 with the counter at 12 gives 名前5712. In the
    // sorted list new rows therefore land between existing ones and shift the selection below
    // them, instead of piling up at the end.
    auto fresh = [&] { return QStringLiteral("名前%1").arg(random() % 1000 * 100 + added++); };
    for (int i = 0; i < 40; ++i)
        list.append(fresh());

    for (int step = 0; step < 600; ++step) {
        const int a = row();
        // Covers one to six rows, cut off at the end of the list: with 40 rows, a = 38 and an
        // offset of 5, b is 39.
        const int b = std::min(list.count() - 1, a + int(random() % 6));
        const QItemSelection block(list.index(a), list.index(b));
        QString action;
        switch (random() % 11) {
        case 0:
            action = u"select"_qs;
            selection.select(block, QItemSelectionModel::Select);
            break;
        case 1:
            action = u"deselect"_qs;
            selection.select(block, QItemSelectionModel::Deselect);
            break;
        // Toggle takes two of the eleven cases and so comes up twice as often as the others. It
        // can select and deselect rows within one call, so the kept count may move both ways at
        // once.
        case 2:
        case 3:
            action = u"toggle"_qs;
            selection.select(block, QItemSelectionModel::Toggle);
            break;
        case 4:
            action = u"current"_qs; // a drag that grows the current range
            selection.select(block, QItemSelectionModel::Select | QItemSelectionModel::Current);
            break;
        case 5:
            action = u"click"_qs;
            selection.select(list.index(a), QItemSelectionModel::ClearAndSelect);
            break;
        case 6:
            action = u"append"_qs;
            // The limit of 80 here and the floor of 10 for removals keep the list short enough for
            // ranges to overlap often, without removals emptying it.
            if (list.count() < 80)
                list.append(fresh());
            break;
        case 7:
            action = u"remove"_qs;
            if (list.count() > 10)
                list.removeAt(a);
            break;
        case 8:
            action = u"selectOnly"_qs;
            // One time in eight the argument is -1, which stands for no row at all.
            list.selectOnly(random() % 8 == 0 ? -1 : a);
            break;
        case 9:
            action = u"setSelected"_qs;
            list.setSelected(a, random() % 2 == 0);
            break;
        default:
            action = u"replace"_qs;
            // Seven of eight such steps change nothing. The eighth hands setNames the whole list
            // without its last name, so the selection bookkeeping must also survive a replacement
            // of all rows.
            if (random() % 8 == 0) {
                QStringList names = list.names();
                names.removeLast();
                list.setNames(names);
            }
            break;
        }
        // The reference: ask every row whether it is selected. The list's own count, lowest index
        // and index list must match it after each step, -1 being the lowest index of an empty
        // selection.
        QList<int> plain;
        for (int r = 0; r < list.count(); ++r) {
            if (list.isSelected(r))
                plain.append(r);
        }
        // Names the step and its action in a failure message. The generator's seed is fixed, so
        // the same step fails again on the next run.
        const QString where = QStringLiteral("step %1 (%2)").arg(step).arg(action);
        QVERIFY2(list.selectedCount() == plain.size(), qPrintable(where));
        QVERIFY2(list.selectedIndexes() == plain, qPrintable(where));
        QVERIFY2(list.selectedIndex() == (plain.isEmpty() ? -1 : plain.front()), qPrintable(where));
    }
}

// Follows one participant list through typed names and selected members, checking which spelling
// wins and how often the signal is sent.
void RosterTest::addOther_emptyDoesNothingAndNameIsNotTrimmed()
{
    Roster roster;
    roster.lstMen().appendAll({QStringLiteral("佐藤　花子"), QStringLiteral("佐藤　健")});
    QSignalSpy spy(&roster, &Roster::refreshed);
    roster.AddOther(QString());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(roster.lstPlay().count(), 0);
    // The outer spaces are kept in the stored name but ignored when comparing, so the next call
    // finds the same person and adds nothing. The full-width digit in the third name makes a
    // different person.
    roster.AddOther(QStringLiteral(" 飛び入り　"));
    roster.AddOther(QStringLiteral("飛び入り"));
    roster.AddOther(QStringLiteral("飛び入り２"));
    // A member typed with other spaces joins under the member's spelling, once.
    roster.AddOther(QStringLiteral("佐藤 花子"));
    roster.lstMen().setSelected(0, true);
    roster.lstMen().setSelected(1, true);
    roster.AddSelected();
    roster.AddOther(QStringLiteral("佐藤健"));
    QCOMPARE(namesOf(roster.lstPlay()), (QStringList{" 飛び入り　", "飛び入り２", "佐藤　花子", "佐藤　健"}));
    // Five calls of AddOther with a name plus one of AddSelected. Calls that found the person
    // already present count too; only the empty name sent nothing.
    QCOMPARE(spy.count(), 6);
    QCOMPARE(spy.last().at(0).value<Availability>().lblCnt, QStringLiteral("4"));
}

// After a deletion the selection stays on the same row number, now held by the next name. Deleting
// row 4 of five leaves rows 0 to 3, so it moves back to 3; deleting the only name leaves -1.
void RosterTest::deleteSelected_selectsSuccessorOrNewLast_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expectedSelection");
    QTest::newRow("last of five") << 5 << 4 << 3;
    QTest::newRow("middle of five") << 5 << 2 << 2;
    QTest::newRow("first of five") << 5 << 0 << 0;
    QTest::newRow("only one") << 1 << 0 << -1;
}

void RosterTest::deleteSelected_selectsSuccessorOrNewLast()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, expectedSelection);
    Roster roster;
    for (const QString& name : numbered(QStringLiteral("p"), count))
        roster.AddOther(name);
    // Taken before the deletion, because afterwards the same row holds another name or no longer
    // exists.
    const QString removed = roster.lstPlay().at(selected);
    roster.lstPlay().selectOnly(selected);
    roster.DeleteSelected();
    QCOMPARE(roster.lstPlay().count(), count - 1);
    QVERIFY(!roster.lstPlay().contains(removed));
    QCOMPARE(roster.lstPlay().selectedIndex(), expectedSelection);
    // The delete flag follows the new selection, the other three follow whether participants
    // remain. For the row with a single name all four are false and the counter reads 0.
    const Availability state = roster.Refresh();
    QCOMPARE(state.cmdDel, expectedSelection >= 0);
    QCOMPARE(state.cmdDo, count > 1);
    QCOMPARE(state.cmdView, count > 1);
    QCOMPARE(state.cmdClear, count > 1);
    QCOMPARE(state.lblCnt, QString::number(count - 1));
}

// Without a selection DeleteSelected returns without a signal, unlike AddSelected, which reports
// even when it adds nothing.
void RosterTest::deleteSelected_withoutSelectionDoesNothing()
{
    Roster roster;
    roster.AddOther(QStringLiteral("a"));
    QSignalSpy spy(&roster, &Roster::refreshed);
    roster.DeleteSelected();
    QCOMPARE(roster.lstPlay().count(), 1);
    QCOMPARE(spy.count(), 0);
}

// Clearing touches only the participants. The two members stay selected, so adding remains
// available while everything that needs participants is switched off.
void RosterTest::clearParticipants_keepsMembersAndTheirSelection()
{
    Roster roster;
    roster.SeedMembers();
    roster.lstMen().setSelected(0, true);
    roster.lstMen().setSelected(17, true);
    roster.AddSelected();
    QSignalSpy spy(&roster, &Roster::refreshed);
    roster.ClearParticipants();
    QCOMPARE(roster.lstPlay().count(), 0);
    QCOMPARE(roster.lstMen().count(), 18);
    QCOMPARE(roster.lstMen().selectedCount(), 2);
    QCOMPARE(spy.count(), 1);
    const auto state = spy.last().at(0).value<Availability>();
    QVERIFY(state.cmdAdd);
    QVERIFY(!state.cmdDo && !state.cmdView && !state.cmdClear && !state.cmdDel);
    QCOMPARE(state.lblCnt, QStringLiteral("0"));
}

// In the expected values the first flag follows the selected members, the next three the presence
// of participants, and the last a selected participant. The text is the number of participants.
void RosterTest::refresh_availabilityAndCounter_data()
{
    QTest::addColumn<int>("membersSelected");
    QTest::addColumn<int>("participants");
    QTest::addColumn<int>("participantSelected");
    QTest::addColumn<Availability>("expected");
    QTest::newRow("nothing") << 0 << 0 << -1 << Availability{false, false, false, false, false, "0"};
    QTest::newRow("member selected") << 1 << 0 << -1 << Availability{true, false, false, false, false, "0"};
    QTest::newRow("participants, none selected") << 0 << 3 << -1 << Availability{false, true, true, true, false, "3"};
    QTest::newRow("participant selected") << 2 << 3 << 1 << Availability{true, true, true, true, true, "3"};
}

void RosterTest::refresh_availabilityAndCounter()
{
    QFETCH(int, membersSelected);
    QFETCH(int, participants);
    QFETCH(int, participantSelected);
    QFETCH(Availability, expected);
    Roster roster;
    roster.SeedMembers();
    for (int i = 0; i < membersSelected; ++i)
        roster.lstMen().setSelected(i, true);
    // Appended straight to the list, so the state under test comes from the Refresh call below
    // alone.
    for (const QString& name : numbered(QStringLiteral("p"), participants))
        roster.lstPlay().append(name);
    roster.lstPlay().selectOnly(participantSelected);
    QCOMPARE(roster.Refresh(), expected);
}

// The candidate that occurs most often wins, counted over the first 500 characters only. In "a,b
// c" comma and space both occur once and the comma is preferred; in "a:b:c⇥d", with a tab before
// the d, two colons beat one tab.
void RosterTest::separator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma beats space on a tie") << QStringLiteral("a,b c") << QStringLiteral(",");
    QTest::newRow("two colons beat one tab") << QStringLiteral("a:b:c\td") << QStringLiteral(":");
    QTest::newRow("tab") << QStringLiteral("a\tb\tc,d") << QStringLiteral("\t");
    QTest::newRow("more spaces than commas") << QStringLiteral("a b c,d") << QStringLiteral(" ");
    QTest::newRow("ideographic space is none") << QStringLiteral("山田　太郎") << QString();
    QTest::newRow("full-width comma and colon are none") << QStringLiteral("山田，太郎：") << QString();
    // The commas stand at places 501 to 503, just outside the counted part. In the next row the
    // comma is character number 500 and still counts.
    QTest::newRow("only after position 500")
        << QString(QString(500, u'x') + QStringLiteral(",,,") + QString(97, u'y')) << QString();
    QTest::newRow("at position 500") << QString(QString(499, u'x') + QStringLiteral(",")) << QStringLiteral(",");
    QTest::newRow("no candidates") << QStringLiteral("abc") << QString();
}

void RosterTest::separator()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(GetSepStr_(text), expected);
}

void RosterTest::readMemberFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // in file order; the list sorts them
    QTest::newRow("comma rows take the first column")
        << cp932(QStringLiteral("山田　太郎,1,東京\r\n佐藤　花子,2,大阪\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子"};
    // In the first line comma and space tie and the comma wins. The choice then holds for the
    // whole file: "d e" has no comma and stays whole, and " f" keeps its leading space.
    QTest::newRow("first line decides: comma; a later line without one is whole")
        << cp932(QStringLiteral("a b,c\r\nd e\r\n f,g\r\n")) << QStringList{"a b", "d e", " f"};
    QTest::newRow("plain names, one per line")
        << cp932(QStringLiteral("山田\r\n佐藤\r\n")) << QStringList{"山田", "佐藤"};
    QTest::newRow("ideographic space is no separator")
        << cp932(QStringLiteral("山田　太郎\r\n佐藤　花子")) << QStringList{"山田　太郎", "佐藤　花子"};
    QTest::newRow("tab first line, commas later: taken whole")
        << cp932(QStringLiteral("a\tx\r\nb,y\r\nc,z\r\n")) << QStringList{"a", "b,y", "c,z"};
    QTest::newRow("duplicate line gives one member")
        << cp932(QStringLiteral("山田\r\n山田\r\n")) << QStringList{"山田"};
    // The blank line and ",2" both give an empty first column, and an empty name is not added.
    QTest::newRow("empty lines and leading separators skipped")
        << cp932(QStringLiteral("a,1\r\n\r\n,2\r\nb,3\r\n")) << QStringList{"a", "b"};
    // Nothing can be counted in an empty first line, and the choice is not made again later, so
    // "a,1" is taken as a name.
    QTest::newRow("empty first line means no separator") << cp932(QStringLiteral("\r\na,1\r\n")) << QStringList{"a,1"};
    QTest::newRow("lone CR and lone LF end lines")
        << QByteArray("a,1\rb,2\nc,3\r\nd,4") << QStringList{"a", "b", "c", "d"};
    // Tables for Shift_JIS differ in some codes; the expected values pin down the Microsoft
    // variant, such as U+FF5E for the first pair.
    QTest::newRow("cp932 specials map to the Microsoft code points")
        << QByteArray("\x81\x60\r\n\x87\x40\r\n\xfb\xfc\r\n\xfa\xb1\r\n\x81\x7c\r\n")
        << QStringList{"\uff5e", "\u2460", "\u9ad9", "\ufa11", "\uff0d"};
    // The byte order mark must not end up in the first name, where it would be invisible on screen
    // but make the name a different one.
    QTest::newRow("utf-8 with BOM") << QByteArray("\xef\xbb\xbf"
                                                  "髙橋　一郎,1\n﨑田　二郎,2\n")
                                    << QStringList{"髙橋　一郎", "﨑田　二郎"};
    QTest::newRow("utf-8 without BOM, LF only")
        << QStringLiteral("鈴木\n田中\n").toUtf8() << QStringList{"鈴木", "田中"};
    // No byte order mark is present and the bytes are not valid UTF-8, so the reader has to fall
    // back to the Windows encoding. The row above is the opposite case, valid UTF-8 without a
    // mark.
    QTest::newRow("cp932 bytes that are not utf-8") << cp932(QStringLiteral("高橋\r\n")) << QStringList{"高橋"};
    QTest::newRow("names are not trimmed") << cp932(QStringLiteral(" 山田 ,1,2,3\r\n")) << QStringList{" 山田 "};
}

// Reads a file held in memory by the host. The roster is seeded first, so the test also shows that
// a successful read replaces the old members, and a zero open count shows that the file was
// closed.
void RosterTest::readMemberFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    FakeHost host;
    host.files.insert(QStringLiteral("/m.txt"), bytes);
    Roster roster;
    roster.SeedMembers();
    ReadMemberFile(host, roster.lstMen(), QStringLiteral("/m.txt"));
    QVERIFY(host.messages().isEmpty());
    QCOMPARE(host.openFiles(), 0);
    // The rows list names in file order; passing them through a sorted list gives the order the
    // members must have.
    NameList sorted(NameList::Order::Sorted);
    sorted.appendAll(expected);
    QCOMPARE(namesOf(roster.lstMen()), namesOf(sorted));
}

// The failure comes before anything is read, so all 18 members remain. The message names the path,
// and the host's last error description carries the same text.
void RosterTest::readMemberFile_missingFileKeepsMembersAndShowsError()
{
    FakeHost host;
    Roster roster;
    roster.SeedMembers();
    const QString path = QStringLiteral("/nowhere/members.txt");
    ReadMemberFile(host, roster.lstMen(), path);
    QCOMPARE(roster.lstMen().count(), 18);
    QCOMPARE(host.messages().size(), 1);
    const auto message = host.messages().first();
    QCOMPARE(message.title, Error);
    QCOMPARE(message.icon, MsgIcon::Stop);
    QVERIFY(message.text.contains(path));
    QVERIFY(message.text.contains(QStringLiteral("見つかりません")));
    QCOMPARE(host.ErrorDescription(), message.text);
}

// Unlike a missing file, a failure in the middle does cost the old members: the two lines read
// before it, c and a, are kept and sorted, and the seeded names are gone. The file must be closed
// on this path as well.
void RosterTest::readMemberFile_readFailureKeepsWhatWasRead()
{
    FakeHost host;
    host.files.insert(QStringLiteral("/m.txt"), QByteArray("c\r\na\r\nb\r\nd\r\n"));
    host.failAfterLines = 2;
    Roster roster;
    roster.SeedMembers();
    ReadMemberFile(host, roster.lstMen(), QStringLiteral("/m.txt"));
    QCOMPARE(namesOf(roster.lstMen()), (QStringList{"a", "c"}));
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.messages().first().text, QStringLiteral("ファイルの読み込みに失敗しました。"));
    QCOMPARE(host.openFiles(), 0);
}

// An empty path counts as no choice made: the members stay and no prompt appears, not even an
// error.
void RosterTest::readMemberFile_emptyPathDoesNothing()
{
    FakeHost host;
    Roster roster;
    roster.SeedMembers();
    ReadMemberFile(host, roster.lstMen(), QString());
    QCOMPARE(roster.lstMen().count(), 18);
    QVERIFY(host.prompts().isEmpty());
}

// The file has three rows too many, m0 to m32769. The limit error does not reach the caller here:
// it is shown as a message, the names that fitted stay, and the file is still closed.
void RosterTest::readMemberFile_pastLimitKeepsFirst32767()
{
    FakeHost host;
    QByteArray bytes;
    for (int i = 0; i < NameList::MaxCount + 3; ++i)
        bytes += "m" + QByteArray::number(i) + ",x\r\n";
    host.files.insert(QStringLiteral("/big.txt"), bytes);
    Roster roster;
    ReadMemberFile(host, roster.lstMen(), QStringLiteral("/big.txt"));
    QCOMPARE(roster.lstMen().count(), NameList::MaxCount);
    QVERIFY(roster.lstMen().contains(QStringLiteral("m32766")));
    QVERIFY(!roster.lstMen().contains(QStringLiteral("m32767")));
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.messages().first().text, Full);
    QCOMPARE(host.openFiles(), 0);
}

void RosterTest::readMemberFile_faultsFromDisk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // empty with a message: the members stay as they were
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << QByteArray() << QStringList{} << QStringLiteral("見つかりません");
    QTest::newRow("folder") << "folder" << QByteArray() << QStringList{} << QStringLiteral("フォルダー");
    QTest::newRow("unreadable") << "unreadable" << QByteArray("a\r\n") << QStringList{}
                                << QStringLiteral("アクセスできません");
    // An empty list with an empty message means success: the members are really cleared. The rows
    // above expect the same empty list but with a message, which means nothing changed.
    QTest::newRow("empty file empties the list") << "file" << QByteArray() << QStringList{} << QString();
    // The length is given because the bytes contain NULs; without it the array would end at the
    // first one and hold only "a".
    QTest::newRow("NUL bytes: not a text file, nothing changes")
        << "file" << QByteArray("a\0b,1\r\nc\0", 9) << QStringList{} << QStringLiteral("テキストファイルではない");
    QTest::newRow("invalid cp932 and utf-8: substitutes become spaces, blank names dropped")
        << "file" << QByteArray("ok\r\n\x81\r\n\xff\xfe\r\n") << QStringList{"ok"} << QString();
}

// Nothing is put into host.files here; the path leads to a real file or folder, or to nothing for
// the kind "missing".
void RosterTest::readMemberFile_faultsFromDisk()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    // Permission bits do not stop root from reading, so the expected failure would not happen.
    if (kind == u"unreadable" && ::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("members.txt"));
    if (kind == u"folder") {
        path = dir.path();
    } else if (kind != u"missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Leaves the owner only the right to write, so opening for reading fails. This has to come
        // after the content is written and the file closed.
        if (kind == u"unreadable")
            QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    FakeHost host;
    Roster roster;
    roster.SeedMembers();
    const QStringList before = roster.lstMen().names();
    // Counted right before the read, after the temporary file was closed, so any difference
    // afterwards is a descriptor that ReadMemberFile left open, on success and failure alike.
    const int descriptors = openDescriptors();
    ReadMemberFile(host, roster.lstMen(), path);
    QCOMPARE(openDescriptors(), descriptors);
    QCOMPARE(host.openFiles(), 0);
    if (message.isEmpty()) {
        QVERIFY(host.messages().isEmpty());
        NameList sorted(NameList::Order::Sorted);
        sorted.appendAll(expected);
        QCOMPARE(roster.lstMen().names(), sorted.names());
    } else {
        QCOMPARE(roster.lstMen().names(), before);
        QCOMPARE(host.messages().size(), 1);
        QVERIFY(host.messages().first().text.contains(message));
        QVERIFY(host.messages().first().text.contains(path));
    }
}

// The sizes include 1, where nothing can move, 63 to 65 around a power of two, and large lists.
// Each is run in both directions.
void RosterTest::shufflePass_agreesWithPlainPass_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reverse");
    for (int count : {1, 2, 3, 63, 64, 65, 1024, 1500, 20000}) {
        QTest::addRow("%d straight", count) << count << false;
        QTest::addRow("%d reversed", count) << count << true;
    }
}

// Feeds the same draws to ShufflePass and to the plain version of the pass and requires the same
// order, so a faster implementation may change its method but not its result.
void RosterTest::shufflePass_agreesWithPlainPass()
{
    QFETCH(int, count);
    QFETCH(bool, reverse);
    const QStringList names = numbered(QStringLiteral("p"), count);
    // The size serves as the seed, so the straight and the reversed row of one size get equal
    // draws.
    QList<float> draws = randomDraws(count, unsigned(count));
    // The extremes of the range, where a rounding fault would show.
    draws[0] = 0.99999994f;
    if (count > 1)
        draws[1] = 0.0f;
    FakeHost host;
    host.queueRandom(draws);
    Roster roster;
    roster.lstPlay().appendAll(names);
    // Selects a row so that the check for -1 below proves the pass drops the selection; otherwise
    // it might have been -1 all along.
    roster.lstPlay().selectOnly(0);
    ShufflePass(host, roster, reverse);

    QStringList expected = names;
    // Position in the draws, moved on by the plain pass. It starts at 0, as the host's queue does,
    // so both take the same draw for the same step.
    qsizetype next = 0;
    plainPass(expected, draws, next, reverse);
    QCOMPARE(namesOf(roster.lstPlay()), expected);
    // Exactly one draw for each participant, the last one included, although only a single name is
    // left to choose then. Skipping it would shift the draws of every later pass.
    QCOMPARE(host.randomDraws, count);
    QCOMPARE(roster.lstTmp().count(), 0);
    QCOMPARE(roster.lstPlay().selectedIndex(), -1);
    // The scratch list's last entry is drawn last.
    QCOMPARE(roster.lstPlay().at(count - 1), reverse ? names.first() : names.last());
}

// The result does not depend on the draws. A pass puts the last name at the end when straight and
// the first name when reversed, so with two names a straight pass keeps the order and a reversed
// one swaps it. Of the six passes three are reversed, and three swaps amount to one.
void RosterTest::shuffle_twoParticipantsSwap()
{
    FakeHost host;
    host.queueRandom(randomDraws(12, 5));
    Roster roster;
    roster.AddOther(QStringLiteral("a"));
    roster.AddOther(QStringLiteral("b"));
    Shuffle(host, roster);
    QCOMPARE(namesOf(roster.lstPlay()), (QStringList{"b", "a"}));
    Shuffle(host, roster);
    QCOMPARE(namesOf(roster.lstPlay()), (QStringList{"a", "b"}));
}

void RosterTest::shuffle_reseedsOnceAndKeepsEveryName()
{
    const QStringList names{"a", "A", "b", "c", "d", "e", "f"};
    // Six passes over seven names take 42 draws.
    const QList<float> draws = randomDraws(6 * 7, 99);
    FakeHost host;
    host.queueRandom(draws);
    Roster roster;
    roster.lstPlay().appendAll(names);
    Shuffle(host, roster);
    // The generator is seeded once for the whole shuffle, not again before each pass.
    QCOMPARE(host.randomizeCount, 1);
    QCOMPARE(host.randomDraws, 6 * 7);

    QStringList expected = names;
    qsizetype next = 0;
    // Passes 2, 4 and 6 run reversed. The position in the draws carries over from pass to pass, so
    // all six share one sequence.
    for (int p = 1; p <= 6; ++p)
        plainPass(expected, draws, next, p % 2 == 0);
    QCOMPARE(namesOf(roster.lstPlay()), expected);
    // Sorted copies are compared as well, which shows directly that no name was lost or doubled.
    // The plain sort tells "a" from "A", so mixing up the two would be noticed.
    QStringList sortedResult = namesOf(roster.lstPlay());
    QStringList sortedNames = names;
    sortedResult.sort();
    sortedNames.sort();
    QCOMPARE(sortedResult, sortedNames);
    // Membership still works after the reorder.
    QVERIFY(!AddIfAbsent(roster.lstPlay(), QStringLiteral("A")));
    QVERIFY(AddIfAbsent(roster.lstPlay(), QStringLiteral("g")));
    QCOMPARE(roster.lstTmp().count(), 0);
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(RosterTest)
#include "tst_roster.moc"
