// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_windowglyphs.h"

#include "fonts.h"
#include "listf.h"
#include "roster.h"
#include "tavlof.h"
#include "uitest.h"

#include <QAction>
#include <QListView>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The two names differ in their first character alone. What follows it is the same text, which
// lets the baseline test compare the ink of the rest like for like.
const QString WithFallback = QStringLiteral("𠮷田 太郎");
const QString WithoutFallback = QStringLiteral("吉田 太郎");
// In the last private-use plane: no face here has it, whatever the emoji faces hold.
const QString Undrawn = QStringLiteral("\U0010FFFD田 花子");

} // namespace

void WindowGlyphsTest::undrawn_firstCharacterNoFaceDraws_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("name"); // empty when every character is drawn
    // A whole code point, not a UTF-16 unit: 0x10FFFD takes two units in a QString. The 0 in the
    // rows without a find is not compared.
    QTest::addColumn<uint>("character");
    QTest::newRow("plain names") << QStringList{WithoutFallback, u"佐藤 花子"_qs, u"Smith John"_qs} << QString() << 0u;
    QTest::newRow("the fallback face draws 𠮷 and 𩸽")
        << QStringList{WithFallback, u"𩸽 一郎"_qs, u"𠀋𡈽"_qs} << QString() << 0u;
    QTest::newRow("no face draws it") << QStringList{WithoutFallback, Undrawn} << Undrawn << 0x10FFFDu;
    // Both names hold an undrawn character. The one listed first is expected, although its
    // character comes last in the name.
    QTest::newRow("the first of two, by name order")
        << QStringList{u"佐藤\U000FFFFD"_qs, Undrawn} << u"佐藤\U000FFFFD"_qs << 0xFFFFDu;
    QTest::newRow("alone in a name") << QStringList{u"\U0010FFFD"_qs} << u"\U0010FFFD"_qs << 0x10FFFDu;
    // These stand inside a name, at its end and, with U+00A0, as the whole name. U+E0100 is a
    // surrogate pair in the string, so a search by single units would misread it.
    QTest::newRow("spaces, variation selectors and joiners draw nothing")
        << QStringList{u"山田\u3000花子"_qs, u"葛\U000E0100飾"_qs, u"辻\uFE00"_qs, u"太\u200D郎\u200C"_qs, u"\u00A0"_qs}
        << QString() << 0u;
}

void WindowGlyphsTest::undrawn_firstCharacterNoFaceDraws()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(uint, character);
    const std::optional<UndrawnCharacter> found = FirstUndrawnCharacter(names, ProgramFont(9));
    // The empty name doubles as the sign for no find, so an empty string cannot itself be an
    // expected result.
    QCOMPARE(found.has_value(), !name.isEmpty());
    if (!found)
        return;
    QCOMPARE(found->text, name);
    QCOMPARE(uint(found->character), character);
}

void WindowGlyphsTest::putOnPaper_asksOnceBeforeItGoesOut_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("answer"); // -1: no message expected
    QTest::addColumn<bool>("goesOut");
    // Two names here cannot be drawn in full, which shows that one message covers the whole list
    // and names the first of them.
    const QStringList two = {WithoutFallback, Undrawn, WithFallback, u"\U0010FFFD"_qs};
    const QStringList drawn = {WithoutFallback, WithFallback, u"佐藤 花子"_qs};
    // The item is the complete object name of an action, brackets and number included, since
    // findChild matches the whole string.
    QTest::newRow("print, stopped") << u"mExcel(1)"_qs << two << int(MsgResult::Cancel) << false;
    QTest::newRow("print, went on") << u"mExcel(0)"_qs << two << int(MsgResult::Ok) << true;
    QTest::newRow("PDF, stopped") << u"mPdf(2)"_qs << two << int(MsgResult::Cancel) << false;
    QTest::newRow("workbook, stopped") << u"mXlsx(1)"_qs << two << int(MsgResult::Cancel) << false;
    QTest::newRow("print, every character drawn") << u"mExcel(1)"_qs << drawn << -1 << true;
    QTest::newRow("workbook, every character drawn") << u"mXlsx(1)"_qs << drawn << -1 << true;
}

void WindowGlyphsTest::putOnPaper_asksOnceBeforeItGoesOut()
{
    QFETCH(QString, item);
    QFETCH(QStringList, names);
    QFETCH(int, answer);
    QFETCH(bool, goesOut);
    FakeHost host;
    QWidget main;
    main.setWindowTitle(QStringLiteral("ヌワカ組合せ"));
    int calls = 0;
    // Stays -1 until the output callback runs, then holds the number of messages shown by that
    // moment. A final value of 1 proves the question came before the output.
    int messagesBefore = -1;
    // One callback serves printing, PDF and workbook alike, so a single action that set off two of
    // them would count as 2 calls and fail.
    const auto output = [&](PrintKind, const GroupTable&, int) {
        ++calls;
        messagesBefore = int(host.messages().size());
        return true;
    };
    ListF window(host, names, output, &main);
    window.setSavePdf(output);
    window.setSaveXlsx(output);
    // The answer has to be queued before the action is triggered, because the question comes up
    // while trigger() runs.
    if (answer >= 0)
        host.queueMessageAnswer(MsgResult(answer));
    // The checks follow with no event loop in between, so both the question and the output have to
    // happen within this call.
    window.findChild<QAction*>(item)->trigger();

    QCOMPARE(calls, goesOut ? 1 : 0);
    if (answer < 0) {
        QVERIFY(host.messages().isEmpty());
        return;
    }
    // One message for the first such name, asked before anything went out.
    QCOMPARE(host.messages().size(), 1);
    if (goesOut)
        QCOMPARE(messagesBefore, 1);
    const FakeHost::Prompt& message = host.messages().front();
    QCOMPARE(message.icon, MsgIcon::Question);
    QCOMPARE(message.buttons, MsgButtons::OkCancel);
    QCOMPARE(message.title, window.windowTitle());
    // The text must show the name itself, the code point in U+ form, the box □ and the word for
    // Cancel. On failure the whole message is printed.
    QVERIFY2(message.text.contains(Undrawn) && message.text.contains(u"U+10FFFD"_qs) && message.text.contains(u'□') &&
                 message.text.contains(u"キャンセル"_qs),
             qPrintable(message.text));
}

void WindowGlyphsTest::lists_fallbackNameOnTheBaseline_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("selected");
    QTest::newRow("result table") << u"LV"_qs << false;
    QTest::newRow("result table, selected row") << u"LV"_qs << true;
    QTest::newRow("participants") << u"lstPlay"_qs << false;
    QTest::newRow("members, selected") << u"lstMen"_qs << true;
}

void WindowGlyphsTest::lists_fallbackNameOnTheBaseline()
{
    QFETCH(QString, view);
    QFETCH(bool, selected);
    // The two names side by side in the table, one above the other in the lists.
    RecordingHost host;
    // Host and roster are declared before the window, so they are destroyed after it and outlive
    // any use it makes of them.
    Roster roster;
    std::unique_ptr<QWidget> window;
    QAbstractItemView* items = nullptr;
    QModelIndex fallback;
    QModelIndex plain;
    if (view == u"LV") {
        window = std::make_unique<ListF>(host, QStringList{WithFallback, WithoutFallback, u"佐藤 花子"_qs},
                                         PrintRunCallback{}, nullptr);
        items = window->findChild<QTableWidget*>(view);
        // The names are expected in their given order from column 1 of the first row. Both cells
        // share that row and hence the same top edge.
        fallback = items->model()->index(0, 1);
        plain = items->model()->index(0, 2);
    } else {
        window = std::make_unique<TavloF>(host, roster, PrintRunCallback{});
        NameList& names = view == u"lstPlay" ? roster.lstPlay() : roster.lstMen();
        // The fallback name last: a list of rows of one height takes the height of its last row.
        names.setNames({WithoutFallback, WithFallback});
        items = window->findChild<QListView*>(view);
        // Finds the row by its displayed text, so the order of rows in the view does not matter.
        // With no match, value(0) gives an invalid index, which the check below catches.
        const auto row = [&](const QString& name) {
            return items->model()
                ->match(items->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly)
                .value(0);
        };
        fallback = row(WithFallback);
        plain = row(WithoutFallback);
    }
    QVERIFY(items);
    QVERIFY(fallback.isValid() && plain.isValid());
    // The program's face at 9 points puts the fallback face's line less than a pixel lower; large, the
    // fault shows.
    items->setFont(ProgramFont(28));
    // Larger text would be clipped by the old row and column sizes, and clipped ink would give
    // false edges.
    if (auto* table = qobject_cast<QTableView*>(items)) {
        table->resizeRowsToContents();
        table->resizeColumnsToContents();
    }
    // Only what lies within the viewport is grabbed, so the window is made large enough for both
    // names.
    window->resize(1200, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Clears a selection the window may have made itself, so that the unselected rows of the table
    // are drawn unselected.
    items->clearSelection();
    if (selected) {
        // Light text on the highlight.
        items->selectionModel()->select(fallback, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Select without Clear adds to the selection, so the fallback name stays highlighted as
        // well.
        items->selectionModel()->select(plain, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The viewport is grabbed rather than the view, because visualRect gives viewport coordinates.
    const QImage image = items->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect fallbackCell = items->visualRect(fallback);
    const QRect plainCell = items->visualRect(plain);
    // A row of a list that holds the fallback face is as high as one without it (the table's rows are
    // as high as the program sets them).
    if (qobject_cast<QListView*>(items))
        QCOMPARE(fallbackCell.height(), items->sizeHintForIndex(plain).height());
    // Leaves out one device pixel at each edge, where a fractional ratio can mix in a neighbour.
    // QRect::right() is the last pixel inside, hence the + 1: a cell from 0 to 99 at ratio 1.5
    // covers 0 to 149 and gives 1 to 148.
    const auto inDevicePixels = [ratio](const QRect& cell) {
        return QRect(
            QPoint(int(std::ceil(cell.left() * ratio)) + 1, int(std::ceil(cell.top() * ratio)) + 1),
            QPoint(int(std::floor((cell.right() + 1) * ratio)) - 2, int(std::floor((cell.bottom() + 1) * ratio)) - 2));
    };
    // Width to skip at the start of each name, as the first characters are drawn by different
    // faces. The 5 percent on top falls into the space that follows; an advance of 37 at ratio 1
    // gives 38.85, rounded to 39.
    const int character = int(std::lround(QFontMetricsF(items->font()).horizontalAdvance(u'田') * ratio * 1.05));
    const auto [fallbackTop, fallbackBottom] = inkAfterFirstCharacter(image, inDevicePixels(fallbackCell), character);
    const auto [plainTop, plainBottom] = inkAfterFirstCharacter(image, inDevicePixels(plainCell), character);
    // Two cells without ink could otherwise agree with each other and pass.
    QVERIFY(fallbackBottom > 0 && plainBottom > 0);
    // Measured from each row's own top, so that names one above the other compare too.
    const int fallbackTopOffset = fallbackTop - int(std::ceil(fallbackCell.top() * ratio));
    const int plainTopOffset = plainTop - int(std::ceil(plainCell.top() * ratio));
    const int fallbackBottomOffset = fallbackBottom - int(std::ceil(fallbackCell.top() * ratio));
    const int plainBottomOffset = plainBottom - int(std::ceil(plainCell.top() * ratio));
    // One device pixel is allowed for rounding: ink ending at 78 in a row starting at 40 gives 38,
    // which passes against 37 but not against 36.
    QVERIFY2(
        std::abs(fallbackBottomOffset - plainBottomOffset) <= 1,
        qPrintable(QStringLiteral("bottom of ink %1 against %2").arg(fallbackBottomOffset).arg(plainBottomOffset)));
    // Top and bottom together tell a shifted name from one drawn at another size: a shift moves
    // both edges, a change of size may leave one in place.
    QVERIFY2(std::abs(fallbackTopOffset - plainTopOffset) <= 1,
             qPrintable(QStringLiteral("top of ink %1 against %2").arg(fallbackTopOffset).arg(plainTopOffset)));
}
