// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fakehost.h"

#include "memberfile.h"
#include "namecleaner.h"
#include "namelist.h"

#include <QStringEncoder>
#include <QTest>

namespace {

const QString Path = QStringLiteral("/club/members.csv");

QByteArray cp932(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    const QByteArray bytes = encoder(text);
    return bytes;
}

QStringList sorted(const QStringList& names)
{
    NameList list(NameList::Order::Sorted);
    list.appendAll(names);
    return list.names();
}

// The members a file gives, read over a list that held one earlier name.
QStringList readMembers(FakeHost& host, const QByteArray& bytes)
{
    host.files.insert(Path, bytes);
    NameList members(NameList::Order::Sorted);
    members.append(QStringLiteral("前からいた人"));
    ReadMemberFile(host, members, Path);
    return members.names();
}

} // namespace

// Member files as clubs keep them: header rows, name columns, numbered rows, quotes, and names
// that must not break the lists.
class MemberFileLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void tooLongNames_skippedWithOneMessage();
    void outOfMemory_leavesMembersAsTheyWere();
    void cleanName_data();
    void cleanName();
    void walkInName_data();
    void walkInName();
};

void MemberFileLayoutTest::layout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // in file order; the list sorts them

    // A header names the column.
    QTest::newRow("numbered CSV with a name heading")
        << cp932(QStringLiteral("番号,氏名,ふりがな,段位\r\n1,山田　太郎,やまだ,初段\r\n10,佐藤　花子,さとう,二段\r\n"
                                "2,鈴木　一郎,すずき,三段\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子", "鈴木　一郎"};
    QTest::newRow("heading in any width and case, spaces around it")
        << QStringLiteral("No\t　Ｆｕｌｌ　ＮＡＭＥ　\r\n1\tJohn Smith\r\n").toUtf8() << QStringList{"John Smith"};
    QTest::newRow("column names trimmed, lines too short add nothing")
        << cp932(QStringLiteral("会員番号,名前\r\nA1, 山田 　\r\nA2\r\nA3,\r\nA4,佐藤\r\n"))
        << QStringList{"山田", "佐藤"};
    QTest::newRow("the first name heading wins over family and given")
        << cp932(QStringLiteral("姓,名,選手名\r\n山田,太郎,ヤマダ\r\n")) << QStringList{"ヤマダ"};
    QTest::newRow("family and given name joined by an ideographic space")
        << cp932(QStringLiteral("番号,氏,名\r\n1,山田,太郎\r\n2,佐藤,\r\n3,鈴木\r\n"))
        << QStringList{"山田　太郎", "佐藤", "鈴木"};
    QTest::newRow("last and first name columns in any order")
        << QByteArray("No,First Name,Last Name,Club\n1,Taro,Yamada,A\n") << QStringList{"Yamada\u3000Taro"};

    // Quotes with a comma separator.
    QTest::newRow("quoted fields as a CSV reader reads them")
        << QStringLiteral("氏名,備考\n\"山田, 太郎\",x\n\"佐藤 \"\"ハナ\"\" 花子\",y\n\"鈴木,一郎\n").toUtf8()
        << QStringList{"山田, 太郎", "佐藤 \"ハナ\" 花子", "鈴木,一郎"};
    QTest::newRow("quotes decide the column after them")
        << QStringLiteral("\"番号, 枝番\",氏名\n\"1,2\",山田\n").toUtf8() << QStringList{"山田"};
    QTest::newRow("tab separator keeps quotes") << QByteArray("Name\tx\n\"a\tb\"\n") << QStringList{"\"a"};

    // Numbered first column without a header.
    QTest::newRow("numbered: the first field after the number")
        << cp932(QStringLiteral("1,山田　太郎,やまだ\r\n0002,佐藤　花子\r\n12,鈴木,\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子", "鈴木"};
    QTest::newRow("numbered: numbers and blanks after the first are passed over")
        << QByteArray("1,101,,Yamada\n2, 102 , Sato\n") << QStringList{"Yamada", "Sato"};
    QTest::newRow("numbered: space separator, blank and separator-only lines")
        << cp932(QStringLiteral("1 山田　太郎\r\n\r\n   \r\n2  佐藤　花子\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子"};
    QTest::newRow("numbered: a line with no name adds nothing") << QByteArray("1,a\n2\n3,4\n") << QStringList{"a"};

    // Files the earlier rules read right read exactly as before.
    QTest::newRow("before: one line not numbered keeps the first field")
        << QByteArray("1,a\n2,b\nc,3\n") << QStringList{"1", "2", "c"};
    QTest::newRow("before: numbers only, no name anywhere") << QByteArray("1,2\n3,4\n") << QStringList{"1", "3"};
    QTest::newRow("before: a heading without a separator is a member")
        << cp932(QStringLiteral("氏名\r\n山田\r\n")) << QStringList{"氏名", "山田"};
    QTest::newRow("before: a heading that only contains a name word")
        << cp932(QStringLiteral("名前は,年\r\n山田,20\r\n")) << QStringList{"名前は", "山田"};
    QTest::newRow("before: no header, quotes are text")
        << QByteArray("\"Yamada, Taro\",1\n") << QStringList{"\"Yamada"};
    QTest::newRow("before: first-field names keep their spaces")
        << cp932(QStringLiteral("山田　,1\r\n 佐藤 ,2\r\n")) << QStringList{"山田　", " 佐藤 "};

    // Names that would break the lists.
    QTest::newRow("control characters become one space") << QByteArray("a\x01\x02"
                                                                       "b\n"
                                                                       "c\xc2\x85"
                                                                       "d\n\x7f"
                                                                       "e\n")
                                                         << QStringList{"a b", "c d", " e"};
    QTest::newRow("tab inside a column name becomes a space")
        << QByteArray("Name,x\n\"Yamada\tTaro\",1\n") << QStringList{"Yamada Taro"};
    QTest::newRow("blank names are not added")
        << cp932(QStringLiteral("a,1\r\n \r\n　　,2\r\n\x0b\r\n")) << QStringList{"a"};
    QTest::newRow("decomposed and composed spellings are one NFC member")
        << QStringLiteral("か\u3099ん\nがん\nCafe\u0301\n").toUtf8() << QStringList{"がん", "Café"};
    QTest::newRow("a name of exactly 256 characters is kept")
        << QString(256, u'長').toUtf8() << QStringList{QString(256, u'長')};
}

void MemberFileLayoutTest::layout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    FakeHost host;
    QCOMPARE(readMembers(host, bytes), sorted(expected));
    QVERIFY(host.messages().isEmpty());
    QCOMPARE(host.openFiles(), 0);
}

void MemberFileLayoutTest::tooLongNames_skippedWithOneMessage()
{
    FakeHost host;
    const QByteArray huge(10 * 1024 * 1024, 'x');
    const QByteArray bytes = "a,1\n" + QByteArray(257, 'y') + ",2\n" + huge + "\nb,3\n" +
                             // 257 code units before NFC, 256 after: kept
                             QStringLiteral("か\u3099").toUtf8() + QString(255, u'z').toUtf8() + "\n";
    QCOMPARE(readMembers(host, bytes), sorted({"a", "b", QStringLiteral("が") + QString(255, u'z')}));
    QCOMPARE(host.messages().size(), 1);
    const FakeHost::Prompt message = host.messages().first();
    QCOMPARE(message.icon, MsgIcon::Information);
    QCOMPARE(message.text,
             QStringLiteral("名前が256文字を超える行を 2 行読み飛ばしました。ファイルの内容を確認してください。\n") +
                 Path);
}

void MemberFileLayoutTest::outOfMemory_leavesMembersAsTheyWere()
{
    FakeHost host;
    host.files.insert(Path, QByteArray("a\nb\nc\n"));
    host.failAfterLines = 2;
    host.failOutOfMemory = true;
    NameList members(NameList::Order::Sorted);
    members.appendAll({QStringLiteral("甲"), QStringLiteral("乙")});
    const QStringList before = members.names();
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, ReadMemberFile(host, members, Path));
    QCOMPARE(members.names(), before);
    QCOMPARE(host.openFiles(), 0);
    QVERIFY(host.messages().isEmpty());
}

void MemberFileLayoutTest::cleanName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("tab, CR, LF") << QStringLiteral("山田\t太郎\r\n様") << QStringLiteral("山田 太郎 様");
    QTest::newRow("C1 and DEL") << QStringLiteral("a\u0080\u009fb\u007f") << QStringLiteral("a b ");
    QTest::newRow("other spaces and symbols stay")
        << QStringLiteral("山田\u3000\u00a0太郎\u00a9") << QStringLiteral("山田\u3000\u00a0太郎\u00a9");
    QTest::newRow("NFC") << QStringLiteral("e\u0301\u30cf\u309a") << QStringLiteral("\u00e9\u30d1");
    QTest::newRow("beyond the BMP") << QStringLiteral("𠮷野\u0000家") << QStringLiteral("𠮷野 家");
}

void MemberFileLayoutTest::cleanName()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(CleanName(text), name);
}

void MemberFileLayoutTest::walkInName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("line breaks pasted into the box") << QStringLiteral("山田\r\n太郎") << QStringLiteral("山田 太郎");
    QTest::newRow("spaces around are kept") << QStringLiteral(" 山田　") << QStringLiteral(" 山田　");
    QTest::newRow("only spaces and controls") << QStringLiteral(" \t　\n") << QString();
    QTest::newRow("cut at 256") << QString(300, u'x') << QString(256, u'x');
    QTest::newRow("the cut keeps a surrogate pair whole")
        << QString(255, u'x') + QStringLiteral("𠮷𠮷") << QString(255, u'x');
}

void MemberFileLayoutTest::walkInName()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(WalkInName(typed), name);
}

QTEST_GUILESS_MAIN(MemberFileLayoutTest)
#include "tst_memberfile.moc"
