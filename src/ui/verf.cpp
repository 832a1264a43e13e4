// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "verf.h"

#include "controlnames.h"
#include "fonts.h"
#include "tavloversion.h"
#include "twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

VerF::VerF(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_main(mainWindow)
{
    setObjectName(QStringLiteral("VerF"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setAccessibleName(windowTitle());
    // A transparent icon: the box shows none of its own, not even a window manager's default.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    setFont(ProgramFont(9, true));
    // Every colour from the one grey, text included: a dark theme's light text would not read on it.
    setPalette(QPalette(QColor(192, 192, 192)));
    setAutoFillBackground(true);

    const Twips tw(this);
    setFixedSize(tw.size(4620, 1485));
    const QFont regular = ProgramFont(9);

    auto* picAbout = new QLabel(this);
    nameControl(picAbout, QStringLiteral("picAbout"), QStringLiteral("プログラムのアイコン"));
    picAbout->setFont(regular);
    picAbout->setFrameShape(QFrame::NoFrame);
    const QSize iconSize = tw.size(480, 480);
    const QIcon icon = mainWindow ? mainWindow->windowIcon() : QIcon();
    picAbout->setPixmap(icon.pixmap(iconSize, devicePixelRatioF()));
    // The picture box takes the size of its picture.
    picAbout->setGeometry(QRect(QPoint(tw.x(252), tw.y(240)), iconSize));

    const QString name = QString::fromUtf8(TavloVersion::Trademark).toUpper();
    auto* lblName = new QLabel(name, this);
    nameControl(lblName, QStringLiteral("lblName"), QStringLiteral("プログラム名 %1").arg(name));
    lblName->setFont(ProgramFont(13.5, true));
    lblName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblName->setGeometry(tw.rect(960, 300, 2175, 315));

    auto* cmdOk = new QPushButton(QStringLiteral("OK"), this);
    describeControl(cmdOk, QStringLiteral("閉じる"), QStringLiteral("バージョン情報を閉じる (Enter, Esc)"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setFont(regular);
    cmdOk->setGeometry(tw.rect(3360, 240, 975, 330));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    const QString version = QStringLiteral("Version %1.%2.%3")
                                .arg(TavloVersion::Major)
                                .arg(TavloVersion::Minor)
                                .arg(TavloVersion::Revision);
    auto* lblVer = new QLabel(version, this);
    nameControl(lblVer, QStringLiteral("lblVer"),
                QStringLiteral("バージョン %1.%2.%3")
                    .arg(TavloVersion::Major)
                    .arg(TavloVersion::Minor)
                    .arg(TavloVersion::Revision));
    lblVer->setFont(regular);
    lblVer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVer->setGeometry(tw.rect(120, 720, 3735, 210));

    const QString copyright = QString::fromUtf8(TavloVersion::Copyright);
    auto* lblCopy = new QLabel(copyright, this);
    nameControl(lblCopy, QStringLiteral("lblCopy"), QStringLiteral("著作権表示 %1").arg(copyright));
    lblCopy->setFont(regular);
    lblCopy->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCopy->setGeometry(tw.rect(120, 960, 3735, 210));

    auto* frame1 = new QFrame(this);
    nameControl(frame1, QStringLiteral("Frame1"), QStringLiteral("区切り線"));
    frame1->setFrameShape(QFrame::HLine);
    frame1->setFrameShadow(QFrame::Sunken);
    frame1->setGeometry(tw.rect(222, 1320, 4215, 30));

    cmdOk->setFocus();
}

VerF::~VerF() = default;

QPoint VerF::centredOver(const QRect& mainFrame, const QSize& boxFrame, const Twips& tw)
{
    const int halfWidth = tw.twipsX(mainFrame.width() - boxFrame.width()) / 2;
    const int halfHeight = tw.twipsY(mainFrame.height() - boxFrame.height()) / 2;
    return {mainFrame.x() + tw.x(halfWidth), mainFrame.y() + tw.y(halfHeight)};
}

void VerF::showEvent(QShowEvent* event)
{
    centreOverMain();
    QDialog::showEvent(event);
}

bool VerF::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The window manager draws the box's frame only after it is shown: centre again once with the
    // frame it really has. A user's move keeps the frame, so it is never undone.
    if ((event->type() == QEvent::Move || event->type() == QEvent::WindowActivate || event->type() == QEvent::Resize) &&
        isVisible() && ownFrame() != m_placedWith)
        centreOverMain();
    return handled;
}

QMargins VerF::ownFrame() const
{
    const QWindow* window = windowHandle();
    return window && window->isVisible() ? window->frameMargins() : QMargins();
}

void VerF::centreOverMain()
{
    if (!m_main)
        return;
    const QRect mainFrame = m_main->frameGeometry();
    // Before the box is framed, the main window's frame is the best guess of its own.
    QMargins frame = ownFrame();
    if (frame.isNull())
        frame =
            QMargins(m_main->geometry().left() - mainFrame.left(), m_main->geometry().top() - mainFrame.top(),
                     mainFrame.right() - m_main->geometry().right(), mainFrame.bottom() - m_main->geometry().bottom());
    m_placedWith = ownFrame();
    const QPoint outer = centredOver(mainFrame, size().grownBy(frame), Twips(this));
    // Placing the inside leaves no doubt about whether a position counts the frame.
    setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), size()));
}
