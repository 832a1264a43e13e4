// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fakehost.h"
#include "fonts.h"
#include "modalwatch.h"
#include "pagerenderer.h"
#include "qthost.h"
#include "qttranslations.h"
#include "roster.h"
#include "sheet.h"
#include "tavlof.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGlyphRun>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

const QString Name = u"𠮷田　太郎"_s;
// The same name with a character that no installed face has, drawn as a missing glyph.
const QString Unknown = u"\U000F0001田　太郎"_s;
const QString Fallback = u"Noto Sans CJK JP"_s;

void removeQtTranslations()
{
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The face that draws each of the first characters of the text in the font, in lower case.
QStringList facesOf(const QString& text, const QFont& font, int characters)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (int i = 0, at = 0; i < characters; ++i) {
        const int length = text.at(at).isHighSurrogate() ? 2 : 1;
        const QList<QGlyphRun> runs = layout.glyphRuns(at, length);
        faces << (runs.isEmpty() ? QString() : runs.first().rawFont().familyName().toLower());
        at += length;
    }
    return faces;
}

int inkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    }
    return ink;
}

// Where the first character stands: from the first inked column on, as wide as the glyph advances.
QRect firstCharacter(const QImage& image, const QRect& row, int advance)
{
    for (int x = row.left(); x <= row.right(); ++x) {
        if (inkIn(image, QRect(x, row.top(), 1, row.height())) > 0)
            return QRect(x, row.top(), advance, row.height());
    }
    return {};
}

// The first character of name has ink of its own where it stands: not nothing, and not the box
// that stands in for a missing glyph.
void verifyRealGlyph(const QImage& drawn, const QImage& missing, const QRect& row, int advance)
{
    const QRect where = firstCharacter(drawn, row, advance);
    QVERIFY2(where.isValid(), "nothing drawn in the row");
    QVERIFY(inkIn(drawn, where) > advance); // more than a stray line
    QVERIFY2(drawn.copy(where) != missing.copy(where), "drawn like a missing glyph");
}

QImage pageWith(const QString& name, QRect* cell)
{
    Sheet sheet(u"組合せ"_s);
    CellStyle style = sheet.defaultStyle();
    style.fontName = u"ＭＳ Ｐゴシック"_s;
    style.fontSize = 14;
    sheet.setStyle(2, 2, style);
    sheet.setColumnWidth(2, 160);
    sheet.setRowHeight(2, 24);
    sheet.setText(2, 2, name);
    const PageRenderer renderer(sheet);
    const QRectF points = renderer.cellRect(0, 2, 2);
    *cell = QRect(int(points.left() * 96 / 72), int(points.top() * 96 / 72), int(points.width() * 96 / 72),
                  int(points.height() * 96 / 72));
    return renderer.pageImage(0, 96);
}

} // namespace

class JapaneseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qtTranslations_missingFolder_keepsEnglishAndRuns();
    void qtTranslations_messageBoxButtonsJapanese_data();
    void qtTranslations_messageBoxButtonsJapanese();
    void qtTranslations_programsOkCancelBox();
    void fallbackFace_afterIpaInSubstitutes();
    void fallbackFace_drawsNameInList();
    void fallbackFace_drawsNameOnPage();
    void fallbackFace_embeddedInPdf();
    void cleanupTestCase();
};

void JapaneseTest::initTestCase()
{
    RegisterFontSubstitutes();
    QApplication::setFont(ProgramFont(9));
}

void JapaneseTest::qtTranslations_missingFolder_keepsEnglishAndRuns()
{
    QTemporaryDir empty;
    QVERIFY(!InstallQtTranslations(*qApp, empty.path()));
    QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
    QMessageBox box(QMessageBox::Question, u"確認"_s, u"すべて削除します。実行しますか？"_s,
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), u"&Yes"_s);
    QCOMPARE(box.button(QMessageBox::No)->text(), u"&No"_s);
}

void JapaneseTest::qtTranslations_messageBoxButtonsJapanese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("accessKey");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << u"&Yes"_s << u"はい"_s << u"&Y"_s;
    QTest::newRow("No") << int(QMessageBox::No) << u"&No"_s << u"いいえ"_s << u"&N"_s;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << u"Cancel"_s << u"キャンセル"_s << QString();
}

void JapaneseTest::qtTranslations_messageBoxButtonsJapanese()
{
    QFETCH(int, button);
    QFETCH(QString, english);
    QFETCH(QString, word);
    QFETCH(QString, accessKey);
    removeQtTranslations();
    QVERIFY(InstallQtTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, u"確認"_s, u"すべて削除します。実行しますか？"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QString text = box.button(QMessageBox::StandardButton(button))->text();
    QVERIFY2(text != english, qPrintable(text));
    QVERIFY2(text.contains(word), qPrintable(text));
    QVERIFY2(text.contains(accessKey), qPrintable(text));
}

void JapaneseTest::qtTranslations_programsOkCancelBox()
{
    removeQtTranslations();
    QVERIFY(InstallQtTranslations(*qApp));
    QtHost host;
    QStringList texts;
    const ModalWatch answer = watchModal<QMessageBox>({}, [&texts](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        box->button(QMessageBox::Cancel)->click();
    });
    const MsgResult result =
        host.MessageBox(u"すべて削除します。実行しますか？"_s, MsgIcon::Question, MsgButtons::OkCancel, u"確認"_s);
    QVERIFY2(answer.came(), qPrintable(answer.failure()));
    QCOMPARE(result, MsgResult::Cancel);
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.contains(u"キャンセル"_s), qPrintable(texts.join(u'|')));
    QVERIFY(!texts.contains(u"Cancel"_s) && !texts.contains(u"&Cancel"_s));
}

void JapaneseTest::fallbackFace_afterIpaInSubstitutes()
{
    for (const QString& face : {u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"ＭＳ ゴシック"_s, u"MS Gothic"_s}) {
        const QStringList substitutes = QFont::substitutes(face); // Qt keeps them in lower case
        QVERIFY2(substitutes.size() == 2 && substitutes.first().startsWith(u"ipa"_s) &&
                     substitutes.last() == Fallback.toLower(),
                 qPrintable(face + u": "_s + substitutes.join(u',')));
    }
    // 𠮷 comes from the fallback, the rest of the name still from the IPA face.
    QCOMPARE(facesOf(Name, ProgramFont(9), 2), (QStringList{Fallback.toLower(), u"ipapgothic"_s}));
}

void JapaneseTest::fallbackFace_drawsNameInList()
{
    FakeHost host;
    Roster roster;
    TavloF window(host, roster);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QListView*>(u"lstPlay"_s);
    QVERIFY(list);
    const auto grab = [&](const QString& name) {
        host.queueInput(name);
        window.findChild<QPushButton*>(u"cmdOther"_s)->click();
        const QRect row = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
        QImage image = list->viewport()->grab(row).toImage();
        return image;
    };
    const QImage missing = grab(Unknown);
    const QImage drawn = grab(Name);
    QCOMPARE(roster.lstPlay().names(), (QStringList{Unknown, Name}));
    verifyRealGlyph(drawn, missing, drawn.rect(), QFontMetrics(list->font()).horizontalAdvance(u"𠮷"_s));
}

void JapaneseTest::fallbackFace_drawsNameOnPage()
{
    QRect cell;
    const QImage missing = pageWith(Unknown, &cell);
    const QImage drawn = pageWith(Name, &cell);
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPixelSize(14 * 96 / 72);
    verifyRealGlyph(drawn, missing, cell, QFontMetrics(font).horizontalAdvance(u"𠮷"_s));
}

void JapaneseTest::fallbackFace_embeddedInPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"組合せ.pdf"_s);
    {
        Sheet sheet(u"組合せ"_s);
        CellStyle style = sheet.defaultStyle();
        style.fontName = u"ＭＳ Ｐゴシック"_s;
        sheet.setStyle(1, 1, style);
        sheet.setText(1, 1, Name);
        const PageRenderer renderer(sheet);
        QPdfWriter writer(path);
        writer.setPageLayout(renderer.pageLayout());
        QPainter painter(&writer);
        renderer.paint(painter, 0);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY2(pdf.contains("NotoSansCJK"), "the fallback face is not embedded");
    QVERIFY2(pdf.contains("IPAPGothic"), "the IPA face is not embedded");
}

void JapaneseTest::cleanupTestCase()
{
    removeQtTranslations();
}

QTEST_MAIN(JapaneseTest)
#include "tst_japanese.moc"
