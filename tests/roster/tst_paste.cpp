// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fakehost.h"
#include "namelist.h"
#include "paste.h"
#include "plainalgorithms.h"
#include "roster.h"

#include <QSignalSpy>
#include <QTest>

#include <random>

namespace {

const QString Report = QStringLiteral("登録されていない名前が %1 件ありました。");

struct Pasted
{
    QStringList participants;
    QList<FakeHost::Prompt> messages;
};

Pasted paste(const QStringList& members, const QStringList& already, const QString& clipboard)
{
    FakeHost host;
    host.clipboard = clipboard;
    Roster roster;
    roster.lstMen().appendAll(members);
    roster.lstPlay().appendAll(already);
    PasteParticipants(host, roster);
    return {roster.lstPlay().names(), host.messages()};
}

} // namespace

class PasteTest final : public QObject
{
    Q_OBJECT

private slots:
    void pick_data();
    void pick();
    void longFields_data();
    void longFields();
    void report_data();
    void report();
    void report_comesAfterListFullMessage();
    void pick_agreesWithPlainMatcher();
};

void PasteTest::pick_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("already");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("unnamed");
    const QStringList nakamura{"中村　陽", "中村　陽子"};
    const QStringList none;

    QTest::newRow("exact field picks the longer name")
        << nakamura << none << QStringLiteral("中村　陽子\r\n") << QStringList{"中村　陽子"} << none;
    QTest::newRow("exact field picks the shorter name")
        << nakamura << none << QStringLiteral("中村　陽\r\n") << QStringList{"中村　陽"} << none;
    QTest::newRow("shorter name inside text is still found")
        << nakamura << none << QStringLiteral("1位：中村　陽さん") << QStringList{"中村　陽"} << none;
    QTest::newRow("name inside another gives way, text around")
        << QStringList{"佐藤　健", "佐藤　健太"} << none << QStringLiteral("佐藤　健太さん")
        << QStringList{"佐藤　健太"} << none;
    QTest::newRow("name inside another gives way where it also stands apart")
        << nakamura << none << QStringLiteral("中村　陽子と中村　陽") << QStringList{"中村　陽子"} << none;
    QTest::newRow("nested three deep") << QStringList{"a", "ab", "abc"} << none << QStringLiteral("xabcx")
                                       << QStringList{"abc"} << none;
    QTest::newRow("trimmed exact match beats a longer name holding the space")
        << QStringList{"佐藤", "佐藤 "} << none << QStringLiteral("佐藤 ,x") << QStringList{"佐藤"} << none;
    QTest::newRow("exact match trims full-width spaces")
        << QStringList{"山田", "山田太郎"} << none << QStringLiteral("\u3000山田太郎\u3000") << QStringList{"山田太郎"}
        << none;
    QTest::newRow("overlapping names: member order")
        << QStringList{"ab", "bc"} << none << QStringLiteral("abc") << QStringList{"ab"} << none;
    QTest::newRow("separate names: member order, not field order")
        << QStringList{"b", "a"} << none << QStringLiteral("xbxax") << QStringList{"a"} << none;

    QTest::newRow("half-width space finds the full-width member")
        << QStringList{"鈴木　美咲"} << none << QStringLiteral("鈴木 美咲\r\n") << QStringList{"鈴木　美咲"} << none;
    QTest::newRow("full-width space finds the half-width member")
        << QStringList{"John Smith"} << none << QStringLiteral("John\u3000Smith") << QStringList{"John Smith"} << none;
    QTest::newRow("a field that names someone keeps the whole line untried")
        << QStringList{"鈴木", "鈴木　美咲"} << none << QStringLiteral("鈴木 美咲") << QStringList{"鈴木"} << none;
    QTest::newRow("whole line across separators, still one per line")
        << QStringList{"a b", "c d"} << none << QStringLiteral("a,b\u3000c d\r\nc,d") << QStringList{"c d"}
        << QStringList{"c,d"};
    QTest::newRow("whole-line try prefers the longer name too")
        << QStringList{"鈴木　美", "鈴木　美咲"} << none << QStringLiteral("鈴木 美咲 様") << QStringList{"鈴木　美咲"}
        << none;

    QTest::newRow("CR LF, LF and CR end lines")
        << QStringList{"a", "b", "c", "d"} << none << QStringLiteral("a\r\nb\nc\rd\r")
        << QStringList{"a", "b", "c", "d"} << none;
    QTest::newRow("NFD paste finds the NFC member")
        << QStringList{"ガ", "パ"} << none << QStringLiteral("カ\u3099\r\nハ\u309A") << QStringList{"ガ", "パ"} << none;
    QTest::newRow("control characters around a name add the member's own text")
        << QStringList{"佐藤"} << none << QStringLiteral("\x01佐藤\x1f\u0085") << QStringList{"佐藤"} << none;

    QTest::newRow("members already taking part count as named")
        << QStringList{"a", "b"} << QStringList{"a"} << QStringLiteral("a\r\nb\r\nzz\r\n") << QStringList{"b"}
        << QStringList{"zz"};
    QTest::newRow("unregistered lines are reported as pasted")
        << nakamura << none << QStringLiteral("田中　次郎\r\n中村　陽\r\nキ\u3099\r\n") << QStringList{"中村　陽"}
        << QStringList{"田中　次郎", "キ\u3099"};
    QTest::newRow("blank and separator-only lines are not reported")
        << QStringList{"a"} << none << QStringLiteral("a\t1\r\n\r\n \r\n\t\t\r\n\u3000\r\n") << QStringList{"a"}
        << none;
}

void PasteTest::pick()
{
    QFETCH(QStringList, members);
    QFETCH(QStringList, already);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, unnamed);
    const Pasted result = paste(members, already, clipboard);
    QCOMPARE(result.participants, QStringList(already + expected));
    if (unnamed.isEmpty()) {
        QVERIFY(result.messages.isEmpty());
    } else {
        QCOMPARE(result.messages.size(), 1);
        QCOMPARE(result.messages.first().text, UnnamedLinesMessage(unnamed, unnamed.size()));
    }
}

void PasteTest::longFields_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("named");
    const QString name = QStringLiteral("鈴木　美咲");
    const QString halfWidth = QStringLiteral(" 鈴木 美咲");
    QTest::newRow("256 characters are read") << QString(QString(251, u'x') + name) << true;
    QTest::newRow("257 characters are skipped") << QString(QString(252, u'x') + name) << false;
    QTest::newRow("a skipped field leaves the next one") << QString(QString(300, u'x') + u',' + name) << true;
    QTest::newRow("whole line of 256 is tried") << QString(QString(250, u'x') + halfWidth) << true;
    QTest::newRow("whole line of 257 is not") << QString(QString(251, u'x') + halfWidth) << false;
    QTest::newRow("surrogate pairs count as one character")
        << QString(QStringLiteral("𠮷").repeated(251) + name) << true;
    QTest::newRow("10 MB line") << QString(QString(5 * 1024 * 1024, u'x') + name) << false;
}

void PasteTest::longFields()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, named);
    const QString member = QStringLiteral("鈴木　美咲");
    const Pasted result = paste({member}, {}, clipboard);
    QCOMPARE(result.participants, named ? QStringList{member} : QStringList{});
    QCOMPARE(result.messages.size(), named ? 0 : 1);
}

void PasteTest::report_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    const auto lines = [](int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << QStringLiteral("未登録%1").arg(i);
        return list;
    };
    QTest::newRow("one line") << QStringLiteral("山田\r\n田中　次郎")
                              << QString(Report.arg(1) + QStringLiteral("\n田中　次郎"));
    QTest::newRow("ten lines, all shown")
        << lines(1, 10).join(u'\n') << QString(Report.arg(10) + u'\n' + lines(1, 10).join(u'\n'));
    QTest::newRow("twelve lines, ten shown")
        << lines(1, 12).join(QStringLiteral("\r\n"))
        << QString(Report.arg(12) + u'\n' + lines(1, 10).join(u'\n') + QStringLiteral("\nほか 2 件"));
    QTest::newRow("a long line is cut") << QString(QString(300, u'x'))
                                        << QString(Report.arg(1) + u'\n' + QString(256, u'x') + u'…');
}

void PasteTest::report()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    FakeHost host;
    host.clipboard = clipboard;
    Roster roster;
    roster.lstMen().appendAll({QStringLiteral("山田")});
    QSignalSpy spy(&roster, &Roster::refreshed);
    PasteParticipants(host, roster);
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.messages().first().text, expected);
    QCOMPARE(host.messages().first().icon, MsgIcon::Information);
    QCOMPARE(spy.count(), 1);
}

void PasteTest::report_comesAfterListFullMessage()
{
    FakeHost host;
    host.clipboard = QStringLiteral("山田\r\n田中");
    Roster roster;
    roster.lstMen().appendAll({QStringLiteral("山田")});
    QStringList many;
    for (int i = 0; i < NameList::MaxCount; ++i)
        many << QString::number(i);
    roster.lstPlay().appendAll(many);
    PasteParticipants(host, roster);
    QCOMPARE(roster.lstPlay().count(), NameList::MaxCount);
    QVERIFY(!roster.lstPlay().contains(QStringLiteral("山田")));
    const QList<FakeHost::Prompt> shown = host.messages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, QStringLiteral("登録できる人数の上限（32767人）を超えました。"));
    QCOMPARE(shown.at(0).icon, MsgIcon::Stop);
    QCOMPARE(shown.at(0).title, QStringLiteral("エラー"));
    QCOMPARE(shown.at(1).text, QString(Report.arg(1) + QStringLiteral("\n田中")));
}

void PasteTest::pick_agreesWithPlainMatcher()
{
    // A small alphabet with both spaces and the separators, so that names nest, overlap, differ only
    // in the width of a space and hold separators.
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("ab山田 \u3000,");
    const auto word = [&](int maxLength) {
        QString w;
        const int length = 1 + int(random() % unsigned(maxLength));
        for (int i = 0; i < length; ++i)
            w += alphabet.at(qsizetype(random() % unsigned(alphabet.size())));
        return w;
    };
    const QStringList ends{"\r\n", "\n", "\r"};
    for (int round = 0; round < 200; ++round) {
        Roster roster;
        for (int i = 0; i < 12; ++i)
            AddIfAbsent(roster.lstMen(), word(4));
        QString text;
        for (int line = 0; line < 12; ++line)
            text += word(8) + ends.at(random() % 3);
        QStringList expected;
        const QStringList unnamed = plainPaste(roster.lstMen().names(), expected, text);
        FakeHost host;
        host.clipboard = text;
        PasteParticipants(host, roster);
        QCOMPARE(roster.lstPlay().names(), expected);
        QCOMPARE(host.messages().size(), unnamed.isEmpty() ? 0 : 1);
        if (!unnamed.isEmpty())
            QCOMPARE(host.messages().first().text,
                     UnnamedLinesMessage(unnamed.first(std::min(unnamed.size(), UnnamedShown)), unnamed.size()));
    }
}

QTEST_GUILESS_MAIN(PasteTest)
#include "tst_paste.moc"
