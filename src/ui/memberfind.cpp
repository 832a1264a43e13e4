// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "memberfind.h"

#include "controlnames.h"
#include "findkey.h"
#include "namedelegate.h"
#include "namelist.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

const QString NotFoundText = QStringLiteral("見つかりません");

// A list draws its focus frame only while it has the focus; while the field has it, this frame
// shows which member the text found.
class CurrentMark final : public QStyledItemDelegate
{
public:
    CurrentMark(const QWidget* field, QObject* parent) : QStyledItemDelegate(parent), m_field(field) {}
    Q_DISABLE_COPY_MOVE(CurrentMark)

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_names.sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The names stand on the list's baseline, as in the other lists.
        m_names.paint(painter, option, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (m_field->isHidden() || !view || view->currentIndex() != index)
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight).darker(130), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }

private:
    const QWidget* m_field;
    NameDelegate m_names;
};

// The margins below a view's rows are protected; a strip there keeps the field off the last rows,
// which could not be scrolled out from under an overlay.
struct MarginAccess : QListView
{
    using QAbstractScrollArea::setViewportMargins;
    using QAbstractScrollArea::viewportMargins;
};

void reserveBelowRows(QListView* view, int height)
{
    const QMargins margins(0, 0, 0, height);
    const auto get = &MarginAccess::viewportMargins;
    if ((view->*get)() == margins)
        return;
    const auto set = static_cast<void (QAbstractScrollArea::*)(const QMargins&)>(&MarginAccess::setViewportMargins);
    (view->*set)(margins);
}

bool hasCommandModifier(const QKeyEvent* key)
{
    return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A key that types text into the list starts a search; a space keeps selecting, as in any list.
bool typesText(const QKeyEvent* key)
{
    const QString text = key->text();
    if (hasCommandModifier(key) || text.isEmpty() || text.front().isSpace())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

// The keys the field answers itself, also where the window has a shortcut on them (Escape: Exit).
bool isFieldKey(const QKeyEvent* key)
{
    if (hasCommandModifier(key))
        return false;
    switch (key->key()) {
    case Qt::Key_F3:
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !(key->modifiers() & Qt::ShiftModifier);
    default:
        return false;
    }
}
} // namespace

MemberFind::MemberFind(QListView* view, NameList& names)
    : QLineEdit(view), m_view(view), m_viewport(view->viewport()), m_names(names),
      m_notice(new QLabel(NotFoundText, view))
{
    nameControl(this, QStringLiteral("txtFind"), QStringLiteral("登録者の検索"));
    setPlaceholderText(QStringLiteral("名前・よみ"));
    setToolTip(QStringLiteral("Enter: 選択に加える　F3: 次へ　Shift+F3: 前へ　Esc: 閉じる"));
    setAttribute(Qt::WA_InputMethodEnabled);
    hide();

    m_notice->setObjectName(QStringLiteral("lblFindNotice"));
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::Base);
    QPalette red = m_notice->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    red.setColor(QPalette::Text, QColor(192, 0, 0)); // the text's role on a Base background
    m_notice->setPalette(red);
    m_notice->setIndent(3);
    m_notice->hide();

    // Without it an input method would not send its text to the list, and so not to the field. The
    // view turns it off whenever the current row cannot be edited, so it is turned on again after.
    m_view->setAttribute(Qt::WA_InputMethodEnabled);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_view->setAttribute(Qt::WA_InputMethodEnabled); });
    m_view->setItemDelegate(new CurrentMark(this, m_view));
    m_view->installEventFilter(this);
    m_viewport->installEventFilter(this);

    const auto stale = [this] { m_keysValid = false; };
    connect(&m_names, &QAbstractItemModel::modelReset, this, stale);
    connect(&m_names, &QAbstractItemModel::rowsInserted, this, stale);
    connect(&m_names, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(&m_names, &QAbstractItemModel::rowsMoved, this, stale);
    connect(&m_names, &QAbstractItemModel::dataChanged, this, stale);
    connect(&m_names, &QAbstractItemModel::layoutChanged, this, stale);
    connect(this, &QLineEdit::textChanged, this, [this] { search(1, true); });
}

MemberFind::~MemberFind() = default;

QString MemberFind::fold(const QString& text)
{
    return FindKey(text);
}

void MemberFind::open()
{
    if (isHidden()) {
        show();
        place();
        m_view->viewport()->update();
    }
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void MemberFind::openWith(const QString& typed)
{
    open();
    if (text() == typed)
        search(1, true);
    else
        setText(typed);
}

void MemberFind::dismiss()
{
    if (isHidden() || m_closing)
        return;
    m_closing = true;
    if (hasFocus())
        m_view->setFocus(Qt::OtherFocusReason);
    hide();
    m_notFound = false;
    setPalette(QPalette());
    setAccessibleDescription(QString());
    place();
    m_view->viewport()->update();
    m_closing = false;
}

void MemberFind::findNext()
{
    search(1, false);
}

void MemberFind::findPrevious()
{
    search(-1, false);
}

bool MemberFind::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isFieldKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void MemberFind::keyPressEvent(QKeyEvent* event)
{
    if (isFieldKey(event)) {
        switch (event->key()) {
        case Qt::Key_Escape:
            dismiss();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            addCurrent();
            break;
        case Qt::Key_F3:
            (event->modifiers() & Qt::ShiftModifier) ? findPrevious() : findNext();
            break;
        case Qt::Key_Down:
            findNext();
            break;
        case Qt::Key_Up:
            findPrevious();
            break;
        default:
            break;
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // A key the field leaves would go on to the list, whose plain keys replace the selection.
    if (!event->isAccepted() && !hasCommandModifier(event))
        event->accept();
}

void MemberFind::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup takes the focus only for a while; anything else is leaving the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        dismiss();
}

bool MemberFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    if (watched != m_view)
        return QLineEdit::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Find)) {
            open();
            return true;
        }
        if (typesText(key)) {
            openWith(key->text());
            return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (input->commitString().isEmpty() && input->preeditString().isEmpty())
            return false;
        // The composition goes on in the field, where it can be seen.
        if (isHidden() || !hasFocus())
            openWith(QString());
        QCoreApplication::sendEvent(this, input);
        return true;
    }
    return false;
}

void MemberFind::search(int step, bool inclusive)
{
    const QString query = fold(text());
    if (query.isEmpty()) {
        setNotFound(false);
        return;
    }
    ensureKeys();
    const int count = int(m_nameKeys.size());
    const QModelIndex current = m_view->currentIndex();
    int start = step > 0 ? 0 : count - 1;
    if (current.isValid() && current.row() < count)
        start = inclusive ? current.row() : current.row() + step;
    for (int i = 0; i < count; ++i) {
        const int row = ((start + i * step) % count + count) % count;
        if (matches(row, query)) {
            const QModelIndex found = m_names.index(row);
            m_view->selectionModel()->setCurrentIndex(found, QItemSelectionModel::NoUpdate);
            // In the middle, so that neither the field nor the list's edge hides it.
            m_view->scrollTo(found, QAbstractItemView::PositionAtCenter);
            setNotFound(false);
            return;
        }
    }
    setNotFound(true);
}

bool MemberFind::matches(int row, const QString& query) const
{
    return m_nameKeys.at(row).contains(query) || (!m_readingKeys.isEmpty() && m_readingKeys.at(row).contains(query));
}

void MemberFind::ensureKeys()
{
    const int count = m_names.count();
    if (m_keysValid && m_nameKeys.size() == count)
        return;
    m_nameKeys.clear();
    m_readingKeys.clear();
    m_nameKeys.reserve(count);
    for (int row = 0; row < count; ++row)
        m_nameKeys.append(fold(m_names.at(row)));
    if (m_names.hasReadings()) {
        m_readingKeys.reserve(count);
        for (int row = 0; row < count; ++row)
            m_readingKeys.append(fold(m_names.reading(row)));
    }
    m_keysValid = true;
}

int MemberFind::soleMatch(const QString& query) const
{
    int found = -1;
    for (int row = 0; row < int(m_nameKeys.size()); ++row) {
        if (!matches(row, query))
            continue;
        if (found >= 0)
            return -1;
        found = row;
    }
    return found;
}

void MemberFind::addCurrent()
{
    const QModelIndex current = m_view->currentIndex();
    const QString query = fold(text());
    if (query.isEmpty())
        return;
    ensureKeys();
    if (const int sole = soleMatch(query); sole >= 0) {
        m_view->selectionModel()->setCurrentIndex(m_names.index(sole), QItemSelectionModel::NoUpdate);
        m_names.setSelected(sole, true);
        Q_EMIT soleMatchPicked();
        return;
    }
    if (!current.isValid())
        return;
    if (current.row() >= m_nameKeys.size() || !matches(current.row(), query))
        return;
    // Through the list's own selection, so the window recomputes its commands as after a click.
    m_names.setSelected(current.row(), true);
}

void MemberFind::setNotFound(bool notFound)
{
    if (notFound == m_notFound)
        return;
    m_notFound = notFound;
    if (notFound) {
        QPalette tinted = palette();
        tinted.setColor(QPalette::Base, QColor(255, 224, 224));
        setPalette(tinted);
    } else {
        setPalette(QPalette());
    }
    setAccessibleDescription(notFound ? NotFoundText : QString());
    place();
}

void MemberFind::place()
{
    const bool open = !isHidden();
    const int fieldHeight = sizeHint().height();
    const int noticeHeight = open && m_notFound ? m_notice->sizeHint().height() : 0;
    reserveBelowRows(m_view, open ? fieldHeight + noticeHeight : 0);
    m_notice->setVisible(noticeHeight > 0);
    if (!open)
        return;
    const QRect rows = m_view->viewport()->geometry();
    m_notice->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), noticeHeight);
    setGeometry(rows.left(), rows.bottom() + 1 + noticeHeight, rows.width(), fieldHeight);
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex(), QAbstractItemView::PositionAtCenter);
}
