// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "listf.h"

#include "controlnames.h"
#include "fonts.h"
#include "groupbuilder.h"
#include "host.h"
#include "roomview.h"
#include "textexport.h"
#include "twips.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Width of a column the load sequence does not size: an inch, as a report list's default column.
constexpr int DefaultColumnTwips = 1440;
} // namespace

ListF::ListF(Host& host, const QStringList& participants, PrintRunCallback printRun, QWidget* mainWindow)
    : QDialog(mainWindow), m_host(host), m_printRun(std::move(printRun))
{
    m_n = int(participants.size());
    m_groups = BuildGroups(participants);
    setUp(mainWindow ? QStringLiteral("%1 (%2)").arg(mainWindow->windowTitle()).arg(m_n)
                     : QStringLiteral("(%1)").arg(m_n),
          mainWindow);
}

ListF::ListF(Host& host, GroupTable groups, int n, const QString& caption, PrintRunCallback printRun, QWidget* parent)
    : QDialog(parent), m_host(host), m_printRun(std::move(printRun)), m_groups(std::move(groups)), m_n(n)
{
    setUp(caption, parent ? parent->window() : nullptr);
}

void ListF::setUp(const QString& caption, const QWidget* iconSource)
{
    setObjectName(QStringLiteral("ListF"));
    setFont(ProgramFont(9));

    buildTable();
    buildMenu();
    loadGroups();

    if (iconSource)
        setWindowIcon(iconSource->windowIcon());
    setWindowTitle(caption);
    setAccessibleName(windowTitle());

    m_print->setEnabled(false);
    if (m_n > CombinedSheetLimit) {
        m_excelBoth->setEnabled(false);
        m_pdfBoth->setEnabled(false);
    }

    const Twips tw(this);
    resize(tw.size(7260, 2820));
}

ListF::~ListF() = default;

void ListF::buildTable()
{
    m_lv = new QTableWidget(0, 5, this);
    nameControl(m_lv, QStringLiteral("LV"), QStringLiteral("組合せ"));
    m_lv->setHorizontalHeaderLabels(
        {QStringLiteral("組"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    m_lv->verticalHeader()->hide();
    m_lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lv->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lv->setShowGrid(true);
    m_lv->setWordWrap(false);
    m_lv->setTabKeyNavigation(false);

    const Twips tw(this);
    QHeaderView* header = m_lv->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setDefaultSectionSize(tw.x(DefaultColumnTwips));
    // The number column is five letters "A" wide, the letter measured in whole twips.
    const QFontMetricsF metrics(font());
    const auto letterTwips = qint16(tw.twipsX(metrics.horizontalAdvance(QStringLiteral("A"))));
    header->resizeSection(0, tw.x(qint16(5 * letterTwips)));

    const int rowHeight = QFontMetrics(font()).height() + 4;
    m_lv->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_lv->verticalHeader()->setDefaultSectionSize(rowHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_lv);

    m_lv->installEventFilter(this);
    m_lv->viewport()->installEventFilter(this);
    setFocusProxy(m_lv);
    m_lv->setFocus();
}

QMenu* ListF::addKindMenu(const QString& title, const QString& stem, const QString& actionName,
                          void (ListF::*run)(PrintKind))
{
    QMenu* menu = m_menu->addMenu(title);
    menu->setObjectName(stem + QStringLiteral("Menu"));
    menu->setAccessibleName(withoutAccessKey(title));
    menu->menuAction()->setObjectName(actionName);
    const QStringList kinds = {QStringLiteral("組合せとアミダ(&R)..."), QStringLiteral("組合せ(&B)..."),
                               QStringLiteral("アミダくじ(&A)...")};
    for (const PrintKind kind : PrintKinds) {
        QAction* item = menu->addAction(kinds.at(int(kind)));
        item->setObjectName(QStringLiteral("%1(%2)").arg(stem).arg(int(kind)));
        connect(item, &QAction::triggered, this, [this, run, kind] { (this->*run)(kind); });
    }
    return menu;
}

void ListF::buildMenu()
{
    m_menu = new QMenu(QStringLiteral("Pop"), this);
    m_menu->setObjectName(QStringLiteral("mP"));
    m_menu->setAccessibleName(QStringLiteral("Pop"));

    m_print = m_menu->addAction(QStringLiteral("印刷(&P)..."));
    m_print->setObjectName(QStringLiteral("mMenu(0)"));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    m_excel = addKindMenu(QStringLiteral("エクセルで印刷(&E)"), QStringLiteral("mExcel"), QStringLiteral("mMenu(1)"),
                          &ListF::printRun);
    m_excelBoth = m_excel->actions().constFirst();
    m_pdf =
        addKindMenu(QStringLiteral("PDFに保存(&F)"), QStringLiteral("mPdf"), QStringLiteral("mPdf"), &ListF::savePdf);
    m_pdfBoth = m_pdf->actions().constFirst();

    m_large = m_menu->addAction(QStringLiteral("大きく表示(&L)"));
    m_large->setObjectName(QStringLiteral("mLarge"));
    m_large->setShortcut(QKeySequence(Qt::Key_F11));
    connect(m_large, &QAction::triggered, this, &ListF::showLarge);

    m_menu->addSeparator()->setObjectName(QStringLiteral("mMenu(5)"));
    QAction* copy = m_copy = m_menu->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    copy->setObjectName(QStringLiteral("mMenu(6)"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &ListF::copyAsText);

    m_menu->addSeparator()->setObjectName(QStringLiteral("mMenu(8)"));
    QAction* closeItem = m_menu->addAction(QStringLiteral("閉じる(&X)"));
    closeItem->setObjectName(QStringLiteral("mMenu(9)"));
    connect(closeItem, &QAction::triggered, this, &QDialog::close);

    m_menu->addSeparator()->setObjectName(QStringLiteral("mPastSep"));
    m_pastDraws = m_menu->addAction(QStringLiteral("過去の組合せ(&H)..."));
    m_pastDraws->setObjectName(QStringLiteral("mPast"));
    m_pastDraws->setEnabled(false);
    connect(m_pastDraws, &QAction::triggered, this, [this] {
        if (m_pastDrawsHandler)
            m_pastDrawsHandler();
    });

    // The shortcuts work while the window is open, whether the menu is shown or not.
    addAction(m_print);
    addAction(copy);
    addAction(m_large);
    m_menu->installEventFilter(this);
    m_excel->installEventFilter(this);
    m_pdf->installEventFilter(this);
}

void ListF::setPastDrawsHandler(std::function<void()> handler)
{
    m_pastDrawsHandler = std::move(handler);
    m_pastDraws->setEnabled(bool(m_pastDrawsHandler));
}

void ListF::loadGroups()
{
    m_lv->setRowCount(int(m_groups.size()));
    for (int row = 0; row < int(m_groups.size()); ++row) {
        const GroupRow& group = m_groups.at(row);
        m_lv->setItem(row, 0, new QTableWidgetItem(group.number));
        for (int slot = 0; slot < int(group.places.size()); ++slot)
            m_lv->setItem(row, slot + 1, new QTableWidgetItem(group.places.at(slot)));
    }
}

QStringList ListF::headings() const
{
    QStringList texts;
    for (int column = 0; column < m_lv->columnCount(); ++column)
        texts << m_lv->horizontalHeaderItem(column)->text();
    return texts;
}

bool ListF::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_menu || watched == m_excel || watched == m_pdf) && event->type() == QEvent::KeyPress)
        return menuShortcut(static_cast<QKeyEvent*>(event));
    if (watched == m_lv->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The table still takes the press afterwards and selects the row under the pointer.
        if (press->button() == Qt::RightButton)
            showMenu(press->globalPosition().toPoint());
    } else if ((watched == m_lv || watched == m_lv->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // A mouse request follows the button press that already opened the menu.
        if (request->reason() != QContextMenuEvent::Mouse) {
            const QRect cell = m_lv->visualRect(m_lv->currentIndex());
            const QPoint at = cell.isValid() ? cell.bottomLeft() : QPoint(0, 0);
            showMenu(m_lv->viewport()->mapToGlobal(at));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool ListF::menuShortcut(const QKeyEvent* key)
{
    const QKeySequence pressed(key->keyCombination());
    for (QAction* item : {m_print, m_copy, m_large}) {
        if (item->shortcut() != pressed)
            continue;
        if (item->isEnabled()) {
            m_excel->hide();
            m_pdf->hide();
            m_menu->hide();
            item->trigger();
        }
        return true;
    }
    return false;
}

void ListF::showMenu(const QPoint& globalPos)
{
    m_menu->popup(globalPos);
}

void ListF::copyAsText()
{
    if (ShowingErrors(m_host, [this] { CopyTableAsText(m_host, windowTitle(), headings(), m_groups); }))
        Q_EMIT wentOut(WentOut::Copied);
}

void ListF::printRun(PrintKind kind)
{
    putOnPaper(m_printRun, kind, WentOut::Printed);
}

void ListF::savePdf(PrintKind kind)
{
    putOnPaper(m_savePdf, kind, WentOut::Pdf);
}

void ListF::putOnPaper(const PrintRunCallback& output, PrintKind kind, WentOut how)
{
    if (!output)
        return;
    bool out = false;
    ShowingErrors(m_host, [&] { out = output(kind, m_groups, m_n); });
    if (out)
        Q_EMIT wentOut(how);
}

void ListF::showLarge()
{
    RoomView view(m_groups, windowTitle(), this);
    // The room sees it as soon as it is up.
    Q_EMIT wentOut(WentOut::Shown);
    view.exec();
}
