// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_memberfind.h"

#include "memberfind.h"
#include "roster.h"
#include "tavlof.h"
#include "uitest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Types text as a keyboard would, one key a character; QTest's own key clicks know only ASCII.
void typeInto(QWidget* widget, const QString& text)
{
    // The text goes out one UTF-16 unit at a time, so a half-width voiced kana such as "ﾀﾞ"
    // arrives as two presses, the base and then its mark. The key code stays Key_unknown, so the
    // receiver can go only by the event's text.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The main window with a member list of the test's own, the member list focused.
struct FindWindow
{
    // The window is built from the host and the roster, so it is declared last: members are
    // destroyed in reverse order, and both outlive it.
    RecordingHost host;
    std::unique_ptr<Roster> roster;
    std::unique_ptr<TavloF> window;

    // Gives false when the window does not become active or the list does not get the focus.
    // Callers wrap it in QVERIFY, since key() sends to the focused widget and needs one. Call it
    // once for each object: a second call would replace the roster while the old window still
    // stands.
    bool start(const QStringList& names, const QStringList& readings = {})
    {
        roster = std::make_unique<Roster>();
        window = std::make_unique<TavloF>(host, *roster);
        // Emptied first, so that the list holds just the names passed in and a row number equals
        // the index in names.
        roster->lstMen().clear();
        roster->lstMen().appendAll(names, readings);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        lstMen()->setFocus();
        return lstMen()->hasFocus();
    }
    // The widgets are looked up by object name on each call, so a renamed widget gives a null
    // pointer here and not a compile error.
    QListView* lstMen() const { return window->findChild<QListView*>(QStringLiteral("lstMen")); }
    QLineEdit* field() const { return window->findChild<QLineEdit*>(QStringLiteral("txtFind")); }
    QLabel* notice() const { return window->findChild<QLabel*>(QStringLiteral("lblFindNotice")); }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Empty when there is no current row, so a comparison with a member's name then fails instead
    // of reading a bad row.
    QString currentName() const
    {
        const QModelIndex current = lstMen()->currentIndex();
        return current.isValid() ? roster->lstMen().at(current.row()) : QString();
    }
    void setCurrent(const QString& name) const
    {
        // The name has to be in the list, as indexOf gives -1 for one that is not.
        const int row = int(roster->lstMen().names().indexOf(name));
        // NoUpdate moves the current row and leaves the selection alone, so a test can tell what
        // selects a member afterwards.
        lstMen()->selectionModel()->setCurrentIndex(roster->lstMen().index(row), QItemSelectionModel::NoUpdate);
    }
    // Read from the roster's own list and not from the view's selection model, so a check on it
    // also shows that the selection reached the data.
    QStringList selectedNames() const
    {
        QStringList names;
        for (int row : roster->lstMen().selectedIndexes())
            names << roster->lstMen().at(row);
        return names;
    }
    // Ctrl+F in the member list, then the text typed into the field.
    void find(const QString& text) const
    {
        // The shortcut goes to the list and the text straight to the field, whichever widget has
        // the focus. Tests that care where the focus went check it themselves or go on with key().
        QTest::keyClick(lstMen(), Qt::Key_F, Qt::ControlModifier);
        typeInto(field(), text);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Sent to whatever has the focus, as a real key press would be, so a test using it also
        // depends on the focus having moved to the right widget.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

// Members in the shapes a roster has: full-width space, half-width katakana, full-width Latin,
// readings in hiragana and in katakana.
const QStringList Names = {
    QStringLiteral("山田　太郎"), QStringLiteral("佐藤　花子"), QStringLiteral("ｻｻｷ ｺｼﾞﾛｳ"),
    QStringLiteral("ＡＢＣ商事"), QStringLiteral("Smith John"), QStringLiteral("鈴木　一郎"),
};
// Matched to Names by position. An empty string means no reading: the third and fourth members can
// be found by their names alone.
const QStringList Readings = {
    QStringLiteral("やまだ たろう"), QStringLiteral("さとう はなこ"),   QString(), QString(),
    QStringLiteral("すみす じょん"), QStringLiteral("スズキ イチロウ"),
};

} // namespace

void MemberFindTest::ctrlF_opensFieldOnListBottom_layoutKept()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    const QRect listBefore = w.lstMen()->geometry();
    const QSize windowBefore = w.window->size();
    QVERIFY(w.field()->isHidden());

    QTest::keyClick(w.lstMen(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.field()->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.field());
    QCOMPARE(w.field()->accessibleName(), QStringLiteral("登録者の検索"));
    QVERIFY(w.field()->testAttribute(Qt::WA_InputMethodEnabled));
    // Over the list's lower edge, inside its rectangle; the window keeps its size and layout.
    QCOMPARE(w.field()->parentWidget(), w.lstMen());
    // The field is a child of the list, so its geometry is in the list's coordinates and can be
    // compared with the list's rect() and the viewport's geometry without mapping.
    QVERIFY(w.lstMen()->rect().contains(w.field()->geometry()));
    // contentsRect() leaves out the frame, so the field has to sit inside the border and not over
    // it.
    QCOMPARE(w.field()->geometry().bottom(), w.lstMen()->contentsRect().bottom());
    QCOMPARE(w.field()->geometry().left(), w.lstMen()->contentsRect().left());
    QCOMPARE(w.lstMen()->geometry(), listBefore);
    QCOMPARE(w.window->size(), windowBefore);
    // The rows end above the field, so none lies under it.
    QVERIFY(w.lstMen()->viewport()->geometry().bottom() < w.field()->geometry().top());
}

void MemberFindTest::typing_findsByNameOrReading_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // The literals hold Japanese text as UTF-8 bytes, hence fromUtf8 for both columns.
    auto row = [](const char* tag, const char* typed, const char* found) {
        QTest::newRow(tag) << QString::fromUtf8(typed) << QString::fromUtf8(found);
    };
    row("name", "佐藤", "佐藤　花子");
    row("name across its full-width space", "田太", "山田　太郎");
    // The query holds a half-width and a full-width space in a row, where the name has a single
    // full-width one.
    row("query with spaces", "佐藤 　花子", "佐藤　花子");
    row("hiragana reading", "やまだ", "山田　太郎");
    row("katakana query, hiragana reading", "ヤマダ", "山田　太郎");
    // Five half-width units, with the voiced mark apart from its base, have to equal the three
    // hiragana of "やまだ".
    row("half-width katakana query", "ﾔﾏﾀﾞ", "山田　太郎");
    row("hiragana query, katakana reading", "すずき", "鈴木　一郎");
    row("reading across its space", "たろう", "山田　太郎");
    // This member has no reading, so the hiragana has to match the half-width katakana of the name
    // itself.
    row("hiragana query, half-width katakana name", "ささき", "ｻｻｷ ｺｼﾞﾛｳ");
    // The other way round: the single "じ" typed has to equal the two units "ｼﾞ" in the name.
    row("voiced half-width kana", "こじろう", "ｻｻｷ ｺｼﾞﾛｳ");
    row("half-width Latin, full-width name", "abc", "ＡＢＣ商事");
    row("full-width Latin, half-width name", "ＳＭＩＴＨ", "Smith John");
    row("letter case and the space aside", "smithjohn", "Smith John");
    row("reading of a Latin name", "じょん", "Smith John");
}

void MemberFindTest::typing_findsByNameOrReading()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    w.find(typed);
    QCOMPARE(w.currentName(), found);
    QVERIFY(!qobject_cast<MemberFind*>(w.field())->notFound());
    QVERIFY(!w.notice()->isVisible());
    // Finding moves the current row only: nothing is selected yet, nothing is enabled.
    QVERIFY(w.selectedNames().isEmpty());
    // The button follows the selection and not the current row; enter_addsToSelection_enablesAdd
    // shows the other side of this.
    QVERIFY(!w.button("cmdAdd")->isEnabled());
}

void MemberFindTest::notFound_shownCurrentKept()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    // Taken while the field is still untouched, to compare with the colour during a failed search
    // and after it.
    const QColor normal = w.field()->palette().color(QPalette::Base);
    w.find(QStringLiteral("佐藤"));
    QCOMPARE(w.currentName(), QStringLiteral("佐藤　花子"));
    // Typed on after the first text, so the field now reads "佐藤次郎". Its first half alone would
    // still match a member, but the whole matches nobody.
    typeInto(w.field(), QStringLiteral("次郎"));
    QCOMPARE(w.currentName(), QStringLiteral("佐藤　花子"));
    QVERIFY(w.notice()->isVisible());
    QCOMPARE(w.notice()->text(), QStringLiteral("見つかりません"));
    QCOMPARE(w.field()->accessibleDescription(), QStringLiteral("見つかりません"));
    QVERIFY(w.field()->palette().color(QPalette::Base) != normal);
    // The notice stands between the rows and the field, inside the list.
    QVERIFY(w.lstMen()->viewport()->geometry().bottom() < w.notice()->geometry().top());
    QVERIFY(w.notice()->geometry().bottom() < w.field()->geometry().top());
    // Enter adds nobody while the text names nobody.
    w.key(Qt::Key_Return);
    QVERIFY(w.selectedNames().isEmpty());

    // Two presses take away "郎" and "次". That leaves "佐藤", which matches again, so the notice and
    // the colour have to go back.
    QTest::keyClick(w.field(), Qt::Key_Backspace);
    QTest::keyClick(w.field(), Qt::Key_Backspace);
    QVERIFY(!w.notice()->isVisible());
    QCOMPARE(w.field()->palette().color(QPalette::Base), normal);
    QCOMPARE(w.currentName(), QStringLiteral("佐藤　花子"));
}

void MemberFindTest::characterTypedInList_opensFieldWithIt_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("found");
    QTest::newRow("Latin") << QStringLiteral("s") << QStringLiteral("mith") << QStringLiteral("Smith John");
    QTest::newRow("upper case") << QStringLiteral("S") << QStringLiteral("MITH") << QStringLiteral("Smith John");
    QTest::newRow("kana") << QStringLiteral("や") << QStringLiteral("ま") << QStringLiteral("山田　太郎");
    // Nothing follows the first character here, so the press that opens the field has to start the
    // search as well.
    QTest::newRow("kanji") << QStringLiteral("鈴") << QString() << QStringLiteral("鈴木　一郎");
}

void MemberFindTest::characterTypedInList_opensFieldWithIt()
{
    QFETCH(QString, first);
    QFETCH(QString, rest);
    QFETCH(QString, found);
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    typeInto(w.lstMen(), first);
    QVERIFY(w.field()->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.field());
    QCOMPARE(w.field()->text(), first);
    // Typing on must add to the first character. If opening the field left that character
    // selected, "m" would replace the "s" and the text would end as "mith".
    typeInto(QApplication::focusWidget(), rest);
    QCOMPARE(w.field()->text(), first + rest);
    QCOMPARE(w.currentName(), found);
}

void MemberFindTest::inputMethodText_inListAndField()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    // Also after the current row moved: the view turns input methods off for rows it cannot edit.
    w.setCurrent(QStringLiteral("Smith John"));
    // The question an input method puts to the focused widget before it starts composing; a false
    // answer would keep kana from being composed in the list.
    QInputMethodQueryEvent asked(Qt::ImEnabled);
    QApplication::sendEvent(w.lstMen(), &asked);
    QVERIFY(asked.value(Qt::ImEnabled).toBool());
    // A composition started in the list goes on in the field.
    QInputMethodEvent preedit(QStringLiteral("やま"), {});
    QApplication::sendEvent(w.lstMen(), &preedit);
    QVERIFY(w.field()->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.field());
    // Text still being composed is not part of text(), so the field stays empty until the commit.
    QCOMPARE(w.field()->text(), QString());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("さとう"));
    QApplication::sendEvent(w.field(), &commit);
    QCOMPARE(w.field()->text(), QStringLiteral("さとう"));
    QCOMPARE(w.currentName(), QStringLiteral("佐藤　花子"));

    // Committed at once in the list: the field opens with the text.
    QTest::keyClick(w.field(), Qt::Key_Escape);
    QVERIFY(w.field()->isHidden());
    QInputMethodEvent direct;
    direct.setCommitString(QStringLiteral("すずき"));
    // The field was closed with "さとう" still in it. The committed text has to replace that and not
    // join it, or the field would read "さとうすずき".
    QApplication::sendEvent(w.lstMen(), &direct);
    QVERIFY(w.field()->isVisible());
    QCOMPARE(w.field()->text(), QStringLiteral("すずき"));
    QCOMPARE(w.currentName(), QStringLiteral("鈴木　一郎"));
}

void MemberFindTest::enter_addsToSelection_enablesAdd()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    // One member selected by a click first; finding and Enter add to it.
    const int sato = int(w.roster->lstMen().names().indexOf(QStringLiteral("佐藤　花子")));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(w.lstMen()->viewport(), Qt::LeftButton, {},
                      w.lstMen()->visualRect(w.roster->lstMen().index(sato)).center());
    QCOMPARE(w.selectedNames(), QStringList{QStringLiteral("佐藤　花子")});

    w.find(QStringLiteral("やまだ"));
    w.key(Qt::Key_Return);
    QVERIFY(w.field()->isVisible());
    // Ctrl+A selects the old text, so the next name replaces it. The field stays open after Enter,
    // and members can be added one after another.
    QTest::keyClick(w.field(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w.field(), QStringLiteral("すずき"));
    // The keypad's Enter is a key code of its own, Key_Enter beside Key_Return, and has to act the
    // same. With the clicked member and the two found ones, three are now selected.
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.selectedNames().size(), 3);
    QVERIFY(w.selectedNames().contains(QStringLiteral("山田　太郎")));
    QVERIFY(w.selectedNames().contains(QStringLiteral("鈴木　一郎")));
    QVERIFY(w.button("cmdAdd")->isEnabled());

    // Pressed in the field, which keeps the focus: Alt+A has to move the three selected members
    // across without leaving the search first. The count is polled, as the change may need the
    // event loop.
    QTest::keyClick(w.field(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(w.roster->lstPlay().count(), 3);
}

void MemberFindTest::f3_nextPreviousWrap_data()
{
    QTest::addColumn<QString>("keys"); // n: next, p: previous
    QTest::addColumn<QStringList>("visited");
    QTest::addColumn<bool>("arrows"); // Down / Up in place of F3 / Shift+F3
    // The search for "a" starts on a1, and visited holds the row reached after each step, without
    // that start. Four steps on give a2, a3, then a1 past the end, then a2.
    const QStringList forward = {"a2", "a3", "a1", "a2"};
    QTest::newRow("F3 wraps past the end") << QStringLiteral("nnnn") << forward << false;
    QTest::newRow("Shift+F3 wraps past the start") << QStringLiteral("ppp") << QStringList{"a3", "a2", "a1"} << false;
    QTest::newRow("back and forth") << QStringLiteral("npp") << QStringList{"a2", "a1", "a3"} << false;
    QTest::newRow("Down and Up") << QStringLiteral("nnnp") << QStringList{"a2", "a3", "a1", "a3"} << true;
}

void MemberFindTest::f3_nextPreviousWrap()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, visited);
    QFETCH(bool, arrows);
    FindWindow w;
    // Rows that do not match stand before, between and after the matches. A plain step down from
    // a1 would land on "x", so the arrow keys are seen to move by match and not by row.
    QVERIFY(w.start({"b0", "a1", "x", "a2", "a3", "zz"}));
    w.find(QStringLiteral("a"));
    QCOMPARE(w.currentName(), QStringLiteral("a1"));
    QStringList seen;
    for (const QChar step : keys) {
        if (arrows)
            w.key(step == u'n' ? Qt::Key_Down : Qt::Key_Up);
        else
            w.key(Qt::Key_F3, step == u'n' ? Qt::NoModifier : Qt::ShiftModifier);
        seen << w.currentName();
    }
    QCOMPARE(seen, visited);
    // Moving through the matches selects nothing.
    QVERIFY(w.selectedNames().isEmpty());
}

void MemberFindTest::escape_closesFieldNotProgram()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    // A known value is stored first, so that the check after Escape can tell whether closing the
    // field wrote to the setting.
    w.host.settings.insert(SettingKey, QStringLiteral("before"));
    typeInto(w.lstMen(), QStringLiteral("佐"));
    QCOMPARE(QApplication::focusWidget(), w.field());
    w.key(Qt::Key_Escape);
    QVERIFY(w.field()->isHidden());
    QCOMPARE(QApplication::focusWidget(), w.lstMen());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.host.settings.value(SettingKey), QStringLiteral("before"));
    // The rows have the whole list again.
    QCOMPARE(w.lstMen()->viewport()->geometry(), w.lstMen()->contentsRect());
    // Ctrl+F brings the last text back, selected, so typing replaces it.
    QTest::keyClick(w.lstMen(), Qt::Key_F, Qt::ControlModifier);
    // The closed field keeps its text. This also means the next Escape finds the field open, and
    // so closes just the field once more.
    QCOMPARE(w.field()->selectedText(), QStringLiteral("佐"));
    w.key(Qt::Key_Escape);
    // With the field closed, Escape ends the program as before.
    w.key(Qt::Key_Escape);
    // The focus is back in the list, so this last Escape reaches the list and not the field. The
    // window may close only once events have run, hence the polling.
    QTRY_VERIFY(!w.window->isVisible());
}

void MemberFindTest::leavingField_closesIt()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    w.find(QStringLiteral("佐藤"));
    auto* lstPlay = w.window->findChild<QListView*>(QStringLiteral("lstPlay"));
    QTest::mouseClick(lstPlay->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w.field()->isHidden());
    QCOMPARE(QApplication::focusWidget(), lstPlay);
    // Space in the member list keeps selecting; it opens no field.
    w.lstMen()->setFocus();
    w.setCurrent(QStringLiteral("佐藤　花子"));
    // Space carries text like any other character key, so the list has to leave it out when it
    // opens the field for typing. setCurrent selected nothing, so the selection checked below
    // comes from this key.
    QTest::keyClick(w.lstMen(), Qt::Key_Space);
    QVERIFY(w.field()->isHidden());
    QCOMPARE(w.selectedNames(), QStringList{QStringLiteral("佐藤　花子")});
}

void MemberFindTest::match_scrolledClearOfField_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 250;
    QTest::newRow("last") << 499;
}

void MemberFindTest::match_scrolledClearOfField()
{
    QFETCH(int, target);
    QStringList names;
    // Padded to three digits, so 7 gives "m007". Names run from m000 to m499, the row equals the
    // number, and a full name matches one row only.
    for (int i = 0; i < 500; ++i)
        names << QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0'));
    FindWindow w;
    QVERIFY(w.start(names));
    w.find(names.at(target));
    QCOMPARE(w.currentName(), names.at(target));
    const QRect row = w.lstMen()->visualRect(w.lstMen()->currentIndex());
    QVERIFY(w.lstMen()->viewport()->rect().contains(row));
    // The row is in viewport coordinates and the field in the list's. Moving the row by the
    // viewport's position puts both in the same system before they are compared.
    const QRect inList = row.translated(w.lstMen()->viewport()->pos());
    QVERIFY(!inList.intersects(w.field()->geometry()));
    // The first and last rows have no rows beyond them to scroll in, so only the middle one can be
    // centred. One row height of difference is allowed.
    if (target == 250) {
        // Centred, so that the rows around it show too.
        const int middle = w.lstMen()->viewport()->height() / 2;
        QVERIFY2(qAbs(row.center().y() - middle) <= row.height(), qPrintable(QString::number(row.center().y())));
    }
}

void MemberFindTest::listChanged_keysRebuilt()
{
    FindWindow w;
    QVERIFY(w.start(Names, Readings));
    w.find(QStringLiteral("ぜっど"));
    QVERIFY(w.notice()->isVisible());
    w.roster->lstMen().appendAll({QStringLiteral("Zed")}, {QStringLiteral("ゼッド")});
    // The text is not typed again: F3 alone has to find the row added after the failed search, by
    // its katakana reading "ゼッド".
    w.key(Qt::Key_F3);
    QCOMPARE(w.currentName(), QStringLiteral("Zed"));

    // A replaced list is searched anew: the old names are gone.
    w.roster->lstMen().setNames({QStringLiteral("佐藤　次郎"), QStringLiteral("田中　三郎")});
    // The old list had "花子" and the new one does not, so a match here could come only from stale
    // keys. "三郎" then shows that the new names are searched.
    QTest::keyClick(w.field(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w.field(), QStringLiteral("花子"));
    QVERIFY(w.notice()->isVisible());
    QTest::keyClick(w.field(), Qt::Key_A, Qt::ControlModifier);
    typeInto(w.field(), QStringLiteral("三郎"));
    QCOMPARE(w.currentName(), QStringLiteral("田中　三郎"));
}
