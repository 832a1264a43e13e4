// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tavlof.h"

#include "controlnames.h"
#include "fonts.h"
#include "historyaccess.h"
#include "host.h"
#include "memberfile.h"
#include "memberfind.h"
#include "namecleaner.h"
#include "pastdrawsf.h"
#include "paste.h"
#include "programicon.h"
#include "reuse.h"
#include "roster.h"
#include "seasonreorder.h"
#include "seasonweights.h"
#include "shuffle.h"
#include "twips.h"
#include "verf.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Shows the participant list again when the shuffle ends, also when it ends by an error.
class ShowAgain
{
public:
    explicit ShowAgain(QWidget* widget) : m_widget(widget) {}
    ~ShowAgain() { m_widget->show(); }
    ShowAgain(const ShowAgain&) = delete;
    ShowAgain& operator=(const ShowAgain&) = delete;

private:
    QWidget* m_widget;
};

// Lets the view show the list's own model and selection, so that the names exist once.
void showList(QListView* view, NameList& list, QAbstractItemView::SelectionMode mode)
{
    QItemSelectionModel* own = view->selectionModel();
    view->setModel(&list);
    QItemSelectionModel* created = view->selectionModel();
    view->setSelectionModel(list.selectionModel());
    if (created != own)
        delete created;
    view->setSelectionMode(mode);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
}
} // namespace

TavloF::TavloF(Host& host, Roster& roster, PrintRunCallback printRun, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_host(host), m_roster(roster), m_printRun(std::move(printRun)), m_setting(host),
      m_history(std::make_unique<HistoryAccess>(host))
{
    setObjectName(QStringLiteral("TavloF"));
    setWindowTitle(QStringLiteral("ヌワカ組合せ"));
    setAccessibleName(windowTitle());
    setWindowIcon(ProgramIcon());
    setFont(ProgramFont(9));
    // Opens at the table's size and layout; larger is allowed, smaller is not.
    m_openingSize = Twips(this).size(4785, 3405);
    m_storedSize = m_openingSize;
    resize(m_openingSize);
    setMinimumSize(m_openingSize);

    buildControls();
    buildPlayMenu();
    restoreWindowSize();
    connect(&m_roster, &Roster::refreshed, this, &TavloF::applyAvailability);
    for (NameList* list : {&m_roster.lstMen(), &m_roster.lstPlay()})
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TavloF::onSelectionChanged);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_cmdExit, &QPushButton::click);

    startUp();
    m_lstMen->setFocus();
}

TavloF::~TavloF() = default;

void TavloF::buildControls()
{
    const Twips tw(this);
    auto label = [&](const QString& name, const QString& caption, QRect twips) {
        auto* control = new QLabel(caption, this);
        nameControl(control, name, caption);
        control->setGeometry(tw.rect(twips.x(), twips.y(), twips.width(), twips.height()));
        control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return control;
    };
    auto list = [&](const QString& name, const QString& heading, NameList& names, QAbstractItemView::SelectionMode mode,
                    QRect twips) {
        auto* control = new QListView(this);
        nameControl(control, name, heading);
        control->setGeometry(tw.rect(twips.x(), twips.y(), twips.width(), twips.height()));
        showList(control, names, mode);
        return control;
    };
    auto button = [&](const QString& name, const QString& caption, const QString& tip, QRect twips) {
        auto* control = new QPushButton(caption, this);
        nameControl(control, name, caption);
        control->setGeometry(tw.rect(twips.x(), twips.y(), twips.width(), twips.height()));
        control->setToolTip(tip);
        // Enter presses the focused button, as Space does.
        control->setAutoDefault(true);
        return control;
    };
    auto twips = [](int left, int top, int width, int height) { return QRect(left, top, width, height); };

    // Created in focus order: participants and their commands, members, file, the bottom row.
    m_label1 = label(QStringLiteral("Label1"), QStringLiteral("参加者(&L)"), twips(120, 120, 975, 255));
    m_lblCnt = label(QStringLiteral("lblCnt"), QStringLiteral("0"), twips(1440, 120, 615, 255));
    QPalette blue = m_lblCnt->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_lblCnt->setPalette(blue);
    m_label2 = label(QStringLiteral("Label2"), QStringLiteral("登録者(&M)"), twips(3000, 120, 975, 255));

    m_lstPlay = list(QStringLiteral("lstPlay"), m_label1->text(), m_roster.lstPlay(),
                     QAbstractItemView::SingleSelection, twips(120, 360, 1575, 1860));
    m_cmdAdd =
        button(QStringLiteral("cmdAdd"), QStringLiteral("&Add <"), QStringLiteral("移動"), twips(1920, 360, 855, 315));
    m_cmdPaste = button(QStringLiteral("cmdPaste"), QStringLiteral("&Paste"), QStringLiteral("貼り付け"),
                        twips(1920, 720, 855, 315));
    m_cmdOther = button(QStringLiteral("cmdOther"), QStringLiteral("&Other..."), QStringLiteral("移動"),
                        twips(1920, 1080, 855, 315));
    m_cmdDel =
        button(QStringLiteral("cmdDel"), QStringLiteral("&Del"), QStringLiteral("削除"), twips(1920, 1560, 855, 315));
    m_cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"), QStringLiteral("クリア"),
                        twips(1920, 1920, 855, 315));
    m_lstMen = list(QStringLiteral("lstMen"), m_label2->text(), m_roster.lstMen(), QAbstractItemView::ExtendedSelection,
                    twips(3000, 360, 1575, 1860));
    m_lstTmp = list(QStringLiteral("lstTmp"), QStringLiteral("作業用"), m_roster.lstTmp(),
                    QAbstractItemView::NoSelection, twips(3120, 1920, 1575, 420));
    m_lstTmp->setFocusPolicy(Qt::NoFocus);

    m_label3 = label(QStringLiteral("Label3"), QStringLiteral("登録ファイル(&F):"), twips(120, 2460, 1455, 255));
    m_txtMen = new QLineEdit(this);
    nameControl(m_txtMen, QStringLiteral("txtMen"), m_label3->text());
    m_txtMen->setGeometry(tw.rect(1440, 2400, 2775, 300));
    // Alt with a letter that no enabled access key takes must not type into the path.
    m_txtMen->installEventFilter(this);
    m_cmdFile = button(QStringLiteral("cmdFile"), QStringLiteral("..."), QString(), twips(4320, 2400, 300, 300));
    m_cmdFile->setAccessibleDescription(QStringLiteral("登録ファイルを選ぶ"));

    m_cmdRead = button(QStringLiteral("cmdRead"), QStringLiteral("&Read"), QString(), twips(120, 2880, 855, 375));
    m_cmdDo = button(QStringLiteral("cmdDo"), QStringLiteral("&Shuffle"), QStringLiteral("シャッフル"),
                     twips(1020, 2880, 855, 375));
    m_cmdView =
        button(QStringLiteral("cmdView"), QStringLiteral("&View"), QStringLiteral("表示"), twips(1920, 2880, 855, 375));
    m_cmdVer = button(QStringLiteral("cmdVer"), QStringLiteral("V&ersion"), QStringLiteral("バージョン情報"),
                      twips(2820, 2880, 855, 375));
    m_cmdExit =
        button(QStringLiteral("cmdExit"), QStringLiteral("Exit"), QStringLiteral("終了"), twips(3720, 2880, 855, 375));

    m_find = new MemberFind(m_lstMen, m_roster.lstMen());
    setTabOrder(m_lstMen, m_find);
    anchorControls();

    m_label1->setBuddy(m_lstPlay);
    m_label2->setBuddy(m_lstMen);
    m_label3->setBuddy(m_txtMen);

    connect(m_cmdAdd, &QPushButton::clicked, this, &TavloF::onAdd);
    connect(m_cmdPaste, &QPushButton::clicked, this, &TavloF::onPaste);
    connect(m_cmdOther, &QPushButton::clicked, this, &TavloF::onOther);
    connect(m_cmdDel, &QPushButton::clicked, this, &TavloF::onDel);
    connect(m_cmdClear, &QPushButton::clicked, this, &TavloF::onClear);
    connect(m_cmdDo, &QPushButton::clicked, this, &TavloF::onShuffle);
    connect(m_cmdView, &QPushButton::clicked, this, &TavloF::onView);
    connect(m_cmdVer, &QPushButton::clicked, this, &TavloF::onVersion);
    connect(m_cmdRead, &QPushButton::clicked, this, &TavloF::onRead);
    connect(m_cmdFile, &QPushButton::clicked, this, &TavloF::onFile);
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

void TavloF::anchorControls()
{
    // The lists share the growth; the middle column and the member list's heading keep between them,
    // the file row and the bottom row keep to the bottom edge, and the buttons right of the middle to
    // the right edge. View stays under the middle column it lines up with.
    const auto anchor = [this](QWidget* control, Share moveX, Share growX, bool moveY, bool growY) {
        m_anchors.append({control, control->geometry(), moveX, growX, moveY, growY});
    };
    anchor(m_lstPlay, Share::None, Share::Half, false, true);
    anchor(m_lstMen, Share::Half, Share::OtherHalf, false, true);
    anchor(m_lstTmp, Share::Half, Share::OtherHalf, true, false);
    anchor(m_label2, Share::Half, Share::None, false, false);
    for (QWidget* middle : {m_cmdAdd, m_cmdPaste, m_cmdOther, m_cmdDel, m_cmdClear, m_cmdView})
        anchor(middle, Share::Half, Share::None, middle == m_cmdView, false);
    anchor(m_label3, Share::None, Share::None, true, false);
    anchor(m_txtMen, Share::None, Share::All, true, false);
    anchor(m_cmdFile, Share::All, Share::None, true, false);
    for (QWidget* left : {m_cmdRead, m_cmdDo})
        anchor(left, Share::None, Share::None, true, false);
    for (QWidget* right : {m_cmdVer, m_cmdExit})
        anchor(right, Share::All, Share::None, true, false);
}

void TavloF::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int dx = std::max(0, width() - m_openingSize.width());
    const int dy = std::max(0, height() - m_openingSize.height());
    const auto part = [dx](Share share) {
        switch (share) {
        case Share::None:
            return 0;
        case Share::Half:
            return dx / 2;
        case Share::OtherHalf:
            return dx - dx / 2;
        case Share::All:
            return dx;
        }
        return 0;
    };
    for (const Anchor& a : std::as_const(m_anchors)) {
        QRect place = a.opening.translated(part(a.moveX), a.moveY ? dy : 0);
        place.setSize(place.size() + QSize(part(a.growX), a.growY ? dy : 0));
        a.control->setGeometry(place);
    }
}

void TavloF::restoreWindowSize()
{
    const std::optional<QSize> stored = m_setting.restoreWindowSize(m_openingSize);
    if (!stored)
        return;
    m_storedSize = *stored;
    // A size kept on a larger screen is cut to this one's.
    QSize size = *stored;
    if (const QScreen* where = screen())
        size = size.boundedTo(where->availableGeometry().size());
    resize(size.expandedTo(m_openingSize));
}

void TavloF::storeWindowSize()
{
    const QSize size = (isMaximized() || isFullScreen()) ? normalGeometry().size() : this->size();
    if (size == m_storedSize)
        return;
    if (m_setting.storeWindowSize(size))
        m_storedSize = size;
}

void TavloF::startUp()
{
    runCommand([this] {
        m_roster.SeedMembers();
        m_txtMen->setText(m_setting.RestorePath());
        ReadMemberFile(m_host, m_roster.lstMen(), m_txtMen->text());
    });
    m_lstTmp->hide();
    m_roster.Refresh();
}

void TavloF::applyAvailability(const Availability& state)
{
    ++m_refreshes;
    m_cmdAdd->setEnabled(state.cmdAdd);
    m_cmdDo->setEnabled(state.cmdDo);
    m_cmdView->setEnabled(state.cmdView);
    m_cmdClear->setEnabled(state.cmdClear);
    m_cmdDel->setEnabled(state.cmdDel);
    m_lblCnt->setText(state.lblCnt);
    m_lblCnt->setAccessibleName(state.lblCnt);
}

void TavloF::runCommand(const std::function<void()>& command)
{
    const int membersSelected = m_roster.lstMen().selectedCount();
    const int participantSelected = m_roster.lstPlay().selectedIndex();
    const int refreshesBefore = m_refreshes;
    bool failed = false;
    {
        const QScopedValueRollback quiet(m_quiet, true);
        try {
            failed = !ShowingErrors(m_host, command);
        } catch (const std::bad_alloc&) {
            // An event handler must not let it reach the event loop, which would end the program.
            ShowError(m_host, QStringLiteral("メモリが足りないため、操作を完了できませんでした。ほかのアプリケーション"
                                             "を閉じてから、もう一度お試しください。"));
            failed = true;
        } catch (const std::exception&) {
            ShowError(m_host,
                      QStringLiteral("予期しないエラーのため、操作を完了できませんでした。もう一度お試しください。"));
            failed = true;
        }
    }
    // A list that was refilled lost its selection without a click; the commands must not offer
    // what the selection no longer allows. A command that refreshed at its end needs no second one.
    if (m_refreshes != refreshesBefore && !failed)
        return;
    if (failed || membersSelected != m_roster.lstMen().selectedCount() ||
        participantSelected != m_roster.lstPlay().selectedIndex())
        m_roster.Refresh();
}

void TavloF::onSelectionChanged()
{
    if (!m_quiet)
        m_roster.Refresh();
}

void TavloF::onAdd()
{
    runCommand([this] { m_roster.AddSelected(); });
}

void TavloF::onPaste()
{
    runCommand([this] { PasteParticipants(m_host, m_roster); });
}

void TavloF::onOther()
{
    runCommand([this] {
        const QString name =
            m_host.InputBox(QStringLiteral("参加する氏名を入力してください。"), QStringLiteral("登録外の参加者"));
        m_roster.AddOther(WalkInName(name));
    });
}

void TavloF::onDel()
{
    runCommand([this] { m_roster.DeleteSelected(); });
}

void TavloF::onClear()
{
    runCommand([this] {
        if (m_host.MessageBox(QStringLiteral("すべて削除します。実行しますか？"), MsgIcon::Question,
                              MsgButtons::OkCancel, QStringLiteral("確認")) == MsgResult::Ok)
            m_roster.ClearParticipants();
    });
}

void TavloF::onShuffle()
{
    runCommand([this] {
        const WaitCursor wait(m_host);
        m_lstPlay->hide();
        const ShowAgain again(m_lstPlay);
        m_origin = ShuffleParticipants(m_host, m_roster);
    });
}

void TavloF::onView()
{
    if (m_roster.lstPlay().count() <= 0)
        return;
    ListF result(m_host, m_roster.lstPlay().names(), m_printRun, this);
    result.setSavePdf(m_savePdf);
    // The seeds belong to the draw only while the list stands as they left it.
    const StoredDraw origin = m_origin.gave == m_roster.lstPlay().names() ? m_origin.from : StoredDraw();
    if (const std::optional<qint64> id = m_history->record(result.groups(), result.participantCount(), origin))
        connect(&result, &ListF::wentOut, this, [this, kept = *id](WentOut how) { m_history->markWentOut(kept, how); });
    result.setPastDrawsHandler([this, &result] { onPastDraws(&result); });
    result.exec();
}

void TavloF::onVersion()
{
    VerF box(this);
    box.exec();
}

void TavloF::onRead()
{
    runCommand([this] { ReadMemberFile(m_host, m_roster.lstMen(), m_txtMen->text()); });
}

void TavloF::onFile()
{
    if (const std::optional<QString> path = m_setting.ChooseFile(m_txtMen->text()))
        m_txtMen->setText(*path);
}

void TavloF::closeEvent(QCloseEvent* event)
{
    m_setting.StorePath(m_txtMen->text());
    storeWindowSize();
    // The picks outlive the run; a history that cannot take them is told once and the window closes all the same.
    m_history->keepExitList(m_roster.lstPlay().names());
    QWidget::closeEvent(event);
}

void TavloF::buildPlayMenu()
{
    m_playMenu = new QMenu(QStringLiteral("参加者"), this);
    m_playMenu->setObjectName(QStringLiteral("mPlay"));
    m_playMenu->setAccessibleName(QStringLiteral("参加者"));
    QAction* past = m_playMenu->addAction(QStringLiteral("過去の組合せ(&H)..."));
    past->setObjectName(QStringLiteral("mPlayPast"));
    connect(past, &QAction::triggered, this, [this] { onPastDraws(this); });
    QAction* back = m_playMenu->addAction(QStringLiteral("前回の参加者を戻す(&B)"));
    back->setObjectName(QStringLiteral("mPlayBack"));
    connect(back, &QAction::triggered, this, &TavloF::onBringBack);
    m_playAvoid = m_playMenu->addAction(QStringLiteral("前回と違う組に並べ替え(&R)"));
    m_playAvoid->setObjectName(QStringLiteral("mPlayAvoid"));
    connect(m_playAvoid, &QAction::triggered, this, &TavloF::onAvoidRepeats);
    connect(m_playMenu, &QMenu::aboutToShow, this, [this] { m_playAvoid->setEnabled(m_roster.lstPlay().count() > 0); });
    m_lstPlay->installEventFilter(this);
    m_lstPlay->viewport()->installEventFilter(this);
}

bool TavloF::eventFilter(QObject* watched, QEvent* event)
{
    // An access key is handled before the key reaches the field; what comes through with Alt held is
    // a key of a disabled button or of none, and it does nothing.
    if (watched == m_txtMen && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        if (held == Qt::AltModifier && !key->text().isEmpty())
            return true;
    }
    // A right click opens the menu over the list as it stands: it neither selects nor moves the current row.
    if (watched == m_lstPlay->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    if ((watched == m_lstPlay || watched == m_lstPlay->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        QPoint at = request->globalPos();
        if (request->reason() != QContextMenuEvent::Mouse) {
            const QRect row = m_lstPlay->visualRect(m_lstPlay->currentIndex());
            at = m_lstPlay->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
        }
        m_playMenu->popup(at);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TavloF::onPastDraws(QWidget* over)
{
    PastDrawsF window(
        m_host, *m_history, [this](const StoredDraw& draw, QWidget* on) { openStoredDraw(draw, on); },
        [this](const StoredDraw& draw) { return bringBack(draw); }, over);
    window.exec();
}

void TavloF::openStoredDraw(const StoredDraw& draw, QWidget* over)
{
    const QString caption =
        QStringLiteral("%1 (%2) %3").arg(windowTitle()).arg(draw.count).arg(DrawTimeText(draw.taken));
    ListF result(m_host, draw.groups, draw.count, caption, m_printRun, over);
    result.setSavePdf(m_savePdf);
    connect(&result, &ListF::wentOut, this, [this, kept = draw.id](WentOut how) { m_history->markWentOut(kept, how); });
    result.exec();
}

bool TavloF::bringBack(const StoredDraw& draw)
{
    bool done = false;
    runCommand([&] { done = BringBackParticipants(m_host, m_roster, draw); });
    return done;
}

void TavloF::onBringBack()
{
    const std::optional<StoredDraw> draw = m_history->newest();
    const bool failed = m_history->lastFailed();
    const std::optional<ExitList> atExit = failed ? std::nullopt : m_history->exitList();
    if (draw || atExit) {
        runCommand([&] { BringBackNewer(m_host, m_roster, atExit, draw); });
    } else if (!failed && !m_history->lastFailed()) {
        m_host.MessageBox(QStringLiteral("戻せる組合せがありません。履歴 %1 には、まだ組合せが記録されていません。")
                              .arg(QDir::toNativeSeparators(m_history->store().path())),
                          MsgIcon::Information, MsgButtons::Ok);
    } else {
        m_history->explainFailure(QStringLiteral("前回の参加者を戻せません。"));
    }
}

void TavloF::onAvoidRepeats()
{
    if (m_roster.lstPlay().count() <= 0)
        return;
    QList<StoredDraw> season;
    {
        const WaitCursor wait(m_host);
        season = m_history->season(m_roster.lstPlay().names(), SeasonWeights::Length);
    }
    runCommand([&] { m_origin = ReorderOverSeason(m_host, m_roster, season); });
}
