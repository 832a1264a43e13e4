// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_verf.h"

#include "programicon.h"
#include "twips.h"
#include "verf.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The row tag doubles as the object name of the control, so a control renamed in the box has to be
// renamed here too.
void VerFTest::layout_matchesTwipsTable_data()
{
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: 960, 300, 2175, 315
    // stands for x 64, y 20, width 145 and height 21.
    QTest::newRow("lblName") << QRect(960, 300, 2175, 315) << 13.5 << true;
    QTest::newRow("cmdOk") << QRect(3360, 240, 975, 330) << 9.0 << false;
    QTest::newRow("lblVer") << QRect(120, 720, 3735, 210) << 9.0 << false;
    QTest::newRow("lblCopy") << QRect(120, 960, 3735, 210) << 9.0 << false;
    // Left edge 222 is no whole number of pixels at 96 dots per inch (14.8), so this row also
    // depends on how Twips rounds.
    QTest::newRow("Frame1") << QRect(222, 1320, 4215, 30) << 9.0 << true;
    QTest::newRow("picAbout") << QRect(252, 240, 480, 480) << 9.0 << false;
}

void VerFTest::layout_matchesTwipsTable()
{
    QFETCH(QRect, twips);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QWidget main;
    // The picture in the box comes from this icon, so it is set before the box is built.
    main.setWindowIcon(ProgramIcon());
    VerF box(&main);
    const Twips tw(&box);
    // findChild gives null for a name that matches no child; the check below stops the row before
    // the pointer is used.
    auto* control = box.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    // The box is not shown here, so the geometry has to be in place once the constructor returns.
    // Both sides go through Twips, which makes the check hold at other screen resolutions too.
    QCOMPARE(control->geometry(), tw.rect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(control->font().pointSizeF(), points);
    QCOMPARE(control->font().bold(), bold);
    QVERIFY(!control->accessibleName().isEmpty());
}

void VerFTest::content_fromVersionRecord()
{
    QWidget main;
    main.setWindowIcon(ProgramIcon());
    VerF box(&main);
    QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblName"))->text(), QStringLiteral("TAVLO"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblVer"))->text(), QStringLiteral("Version 0.20.0"));
    QVERIFY(box.findChild<QLabel*>(QStringLiteral("lblCopy"))->text().startsWith(QStringLiteral("Copyright")));
    for (const char* name : {"lblName", "lblVer", "lblCopy"}) {
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        // The mask leaves out the vertical bits, so only the horizontal alignment is pinned down.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(!label->autoFillBackground());
    }
    QVERIFY(box.findChild<QPushButton*>(QStringLiteral("cmdOk"))->isDefault());

    // Equal size, minimum and maximum mean the user cannot resize the box. At 96 dots per inch it
    // is 308 by 99 pixels.
    const QSize client = Twips(&box).size(4620, 1485);
    QCOMPARE(box.size(), client);
    QCOMPARE(box.minimumSize(), client);
    QCOMPARE(box.maximumSize(), client);
    QCOMPARE(box.palette().color(QPalette::Window), QColor(192, 192, 192));
    QVERIFY(box.autoFillBackground());
    QCOMPARE(box.font().pointSizeF(), 9.0);
    QVERIFY(box.font().bold());

    // The picture is the main window's icon, at its own size; the box carries no picture of its own.
    auto* picture = box.findChild<QLabel*>(QStringLiteral("picAbout"));
    const QPixmap shown = picture->pixmap();
    // On a screen with ratio 2 the pixmap holds 64 by 64 pixels for 480 twips, yet its
    // device-independent size is still 32 by 32.
    QCOMPARE(shown.deviceIndependentSize().toSize(), Twips(&box).size(480, 480));
    // Images of different formats compare unequal even when they look alike, so both are brought
    // to ARGB32 first.
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
             main.windowIcon()
                 .pixmap(Twips(&box).size(480, 480), box.devicePixelRatioF())
                 .toImage()
                 .convertToFormat(QImage::Format_ARGB32));
    // The box does have an icon, but a transparent one: alpha is read at the middle of the 16 by
    // 16 picture.
    const QImage own = box.windowIcon().pixmap(16, 16).toImage();
    QCOMPARE(qAlpha(own.pixel(8, 8)), 0);
}

void VerFTest::opensCentredOverMain_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<bool>("mainFramed"); // a main window without a frame gives the box no guess of its own
    QTest::newRow("top left") << QPoint(0, 0) << true;
    QTest::newRow("moved") << QPoint(140, 75) << true;
    QTest::newRow("odd offsets") << QPoint(37, 211) << true;
    QTest::newRow("main unframed, box framed") << QPoint(140, 75) << false;
}

void VerFTest::opensCentredOverMain()
{
    QFETCH(QPoint, mainAt);
    QFETCH(bool, mainFramed);
    // The odd width and height, 319 by 227, make it likely that a half difference has to be cut.
    QWidget main(nullptr, mainFramed ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
    main.setFixedSize(319, 227);
    main.move(mainAt);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    VerF box(&main);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The outer rectangles, frames counted, are centred exactly as the twips rule says.
    const QRect outer = main.frameGeometry();
    // The window system may place or frame the box some time after it is exposed, so the
    // comparison is repeated until it holds or times out. The frame of the box is read afresh at
    // each try, that of the main window once.
    QTRY_COMPARE(box.frameGeometry().topLeft(), VerF::centredOver(outer, box.frameGeometry().size(), Twips(&box)));
    // One pixel either way is allowed, since center() and the halved difference are each cut to
    // whole pixels.
    QVERIFY2(qAbs(box.frameGeometry().center().x() - outer.center().x()) <= 1, qPrintable(QString::number(box.x())));
    QVERIFY2(qAbs(box.frameGeometry().center().y() - outer.center().y()) <= 1, qPrintable(QString::number(box.y())));
    // The half differences are cut toward zero, never rounded up.
    QCOMPARE(VerF::centredOver(QRect(10, 20, 100, 50), QSize(31, 21), Twips(96, 96)), QPoint(44, 34));
    // A box larger than the main window starts left of it and above it: (100 - 130) / 2 is -15,
    // giving x -5, and (50 - 70) / 2 is -10, giving y 10. In the case before, 34.5 is cut to 34
    // and 14.5 to 14, giving 44 and 34.
    QCOMPARE(VerF::centredOver(QRect(10, 20, 100, 50), QSize(130, 70), Twips(96, 96)), QPoint(-5, 10));
}

void VerFTest::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK clicked") << QStringLiteral("click");
    QTest::newRow("Enter on OK") << QStringLiteral("enter");
    QTest::newRow("Escape on OK") << QStringLiteral("escapeOk");
    QTest::newRow("Escape on the picture") << QStringLiteral("escapePicture");
}

void VerFTest::closes()
{
    QFETCH(QString, how);
    QWidget main;
    main.show();
    VerF box(&main);
    box.show();
    // No widget has the keyboard focus until its window is active, so the focus check below needs
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    QCOMPARE(QApplication::focusWidget(), ok);
    // An unknown word in the table would fall through to the last branch, where the label leaves
    // the Escape key to its parent, the box.
    if (how == u"click")
        ok->click();
    else if (how == u"enter")
        QTest::keyClick(ok, Qt::Key_Return);
    else if (how == u"escapeOk")
        QTest::keyClick(ok, Qt::Key_Escape);
    else
        QTest::keyClick(box.findChild<QLabel*>(QStringLiteral("picAbout")), Qt::Key_Escape);
    // The box lives on the stack and is read after it has closed, so closing has to hide it, not
    // delete it.
    QVERIFY(!box.isVisible());
}
