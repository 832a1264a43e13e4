// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QStringList>

class NameList;
class QLabel;
class QListView;

// A find field on the member list's lower edge. Ctrl+F or a character typed in the list opens it;
// its text makes the next member whose name or reading contains it current, with spaces, width,
// katakana/hiragana and case set aside. Enter adds that member to the selection (the only match,
// when there is one, wherever the current row stands), F3 / Shift+F3 (or Down / Up) go to the next /
// previous match, Escape closes it.
class MemberFind final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemberFind)

public:
    // Becomes a child of view, which shows names and its selection.
    MemberFind(QListView* view, NameList& names);
    ~MemberFind() override;

    // The text as it is compared: spaces and tabs removed, width by NFKC, katakana as hiragana,
    // case-folded.
    static QString fold(const QString& text);

    // Opens the field with its last text selected and gives it the focus.
    void open();
    // Opens the field with typed as its text and gives it the focus.
    void openWith(const QString& typed);
    // Closes the field; the focus goes back to the list when the field held it.
    void dismiss();
    // Makes the next (previous) match after the current row current, wrapping at the list's end.
    void findNext();
    void findPrevious();
    // True when the text names nobody; the current row was kept.
    bool notFound() const { return m_notFound; }

Q_SIGNALS:
    // Enter added the one entry that the text matches.
    void soleMatchPicked();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(int step, bool inclusive);
    bool matches(int row, const QString& query) const;
    // The row of the one entry that matches query, or -1 when none or several do.
    int soleMatch(const QString& query) const;
    void ensureKeys();
    void addCurrent();
    void setNotFound(bool notFound);
    void place();

    QListView* m_view;
    // Compared by address alone: while the list is being destroyed, asking it for its viewport is
    // no longer allowed, and the viewport's last events still come through the filter.
    QObject* m_viewport;
    NameList& m_names;
    QLabel* m_notice;
    // The folded names and readings, parallel to the list; rebuilt once after the list changed.
    QStringList m_nameKeys;
    QStringList m_readingKeys;
    bool m_keysValid = false;
    bool m_notFound = false;
    bool m_closing = false;
};
