// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_support.h"

#include "controlnames.h"
#include "fonts.h"
#include "programicon.h"
#include "twips.h"

#include <QFontInfo>
#include <QTest>

void SupportTest::twips_convertsAtLogicalDpi_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("96 dpi, one pixel") << 96.0 << 15 << 1;
    QTest::newRow("96 dpi, window width") << 96.0 << 4785 << 319;
    QTest::newRow("96 dpi, rounds 16.8 up") << 96.0 << 252 << 17;
    QTest::newRow("96 dpi, rounds 14.8 up") << 96.0 << 222 << 15;
    QTest::newRow("120 dpi, an inch") << 120.0 << 1440 << 120;
    QTest::newRow("144 dpi, window height") << 144.0 << 3405 << 341;
}

void SupportTest::twips_convertsAtLogicalDpi()
{
    QFETCH(qreal, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    const Twips tw(dpi, dpi);
    QCOMPARE(tw.x(twips), pixels);
    QCOMPARE(tw.y(twips), pixels);
    QCOMPARE(tw.rect(twips, twips, twips, twips), QRect(pixels, pixels, pixels, pixels));
    QVERIFY(qAbs(tw.twipsX(pixels) - twips) <= qRound(720 / dpi));
}

void SupportTest::fonts_japaneseFacesResolveToIpa_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("family");
    QTest::newRow("full-width proportional") << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
    QTest::newRow("ascii proportional") << QStringLiteral("MS PGothic") << QStringLiteral("IPAPGothic");
    QTest::newRow("full-width fixed") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic");
    QTest::newRow("ascii fixed") << QStringLiteral("MS Gothic") << QStringLiteral("IPAGothic");
}

void SupportTest::fonts_japaneseFacesResolveToIpa()
{
    QFETCH(QString, asked);
    QFETCH(QString, family);
    RegisterFontSubstitutes();
    QCOMPARE(QFontInfo(QFont(asked, 9)).family(), family);
    const QFont program = ProgramFont(13.5, true);
    QCOMPARE(QFontInfo(program).family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(program.pointSizeF(), 13.5);
    QVERIFY(program.bold());
}

void SupportTest::withoutAccessKey_dropsMarks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("leading") << QStringLiteral("&Add <") << QStringLiteral("Add <");
    QTest::newRow("inside") << QStringLiteral("V&ersion") << QStringLiteral("Version");
    QTest::newRow("japanese") << QStringLiteral("登録者(&M)") << QStringLiteral("登録者(M)");
    QTest::newRow("doubled") << QStringLiteral("A&&B") << QStringLiteral("A&B");
    QTest::newRow("none") << QStringLiteral("...") << QStringLiteral("...");
}

void SupportTest::withoutAccessKey_dropsMarks()
{
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    QCOMPARE(withoutAccessKey(caption), spoken);
}

void SupportTest::programIcon_rendersEverySize()
{
    const QIcon icon = ProgramIcon();
    QVERIFY(!icon.isNull());
    for (const int side : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(side, side).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        // Drawn, not blank: the tile's centre is opaque.
        QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 255);
    }
}
