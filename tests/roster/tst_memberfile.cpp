// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fakehost.h"

#include "memberfile.h"
#include "namecleaner.h"
#include "namelist.h"
#include "paste.h"
#include "roster.h"
#include "separator.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <random>

namespace {

const QString Path = QStringLiteral("/club/members.csv");
// The characters a note shows of a long example before its ellipsis.
constexpr int ExampleCut = 23;

QByteArray cp932(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder(text);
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
    void plainFiles_readAsTheFirstFieldAlways();
    void plainFiles_readAsASimpleReaderReadsThem();
    void notes_data();
    void notes();
    void notes_atStartUpOnlyWhatMayBeLost();
    void notes_lostCharacterFoundWhereverItStands();
    void bothReadings_askedOncePerPath_data();
    void bothReadings_askedOncePerPath();
    void bothReadings_storeFailures_data();
    void bothReadings_storeFailures();
    void cp932_everyCharacterComesBackAsDecoded();
    void readings_orderTheMembers();
    void tooLongNames_skippedWithOneMessage();
    void outOfMemory_leavesMembersAsTheyWere();
    void cleanName_data();
    void cleanName();
    void walkInName_data();
    void walkInName();
    void nameLength_oneBoundForFilePasteAndWalkIn_data();
    void nameLength_oneBoundForFilePasteAndWalkIn();
};

void MemberFileLayoutTest::layout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // in file order; the list sorts them

    // A header names the column.
    QTest::newRow("numbered CSV with a name heading")
        << cp932(QStringLiteral("番号,氏名,所属,段位\r\n1,山田　太郎,やまだ,初段\r\n10,佐藤　花子,さとう,二段\r\n"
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
        << QByteArray("1,101,,Yamada\n2, 102 ,, Sato\n") << QStringList{"Yamada", "Sato"};
    QTest::newRow("numbered: space separator, blank and separator-only lines")
        << cp932(QStringLiteral("1 山田　太郎\r\n\r\n   \r\n2  佐藤　花子\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子"};

    // A numbered column only where it plainly is one: the same column on every line, a text on every
    // line, each text once. Otherwise the first field, as for any file.
    QTest::newRow("numbered: a line with no name is read first field")
        << QByteArray("1,a\n2\n3,4\n") << QStringList{"1", "2", "3"};
    QTest::newRow("numbered: names in different columns")
        << QByteArray("1,101,,Yamada\n2, 102 , Sato\n") << QStringList{"1", "2"};
    QTest::newRow("numbered: names that are numbers and a status")
        << cp932(QStringLiteral("101,欠席\r\n102,出席\r\n")) << QStringList{"101", "102"};
    QTest::newRow("numbered: a table of times with one text cell")
        << QByteArray("12\t35\t40\r\n13\t30\tDNF\r\n") << QStringList{"12", "13"};
    QTest::newRow("numbered: a column that repeats is no name column")
        << cp932(QStringLiteral("1,初段\r\n2,二段\r\n3,初段\r\n")) << QStringList{"1", "2", "3"};

    // A header only where its first field is a heading and the name heading stays alone in its column.
    QTest::newRow("header: a status in the second field is no heading")
        << cp932(QStringLiteral("山田　太郎,参加者\r\n鈴木　花子,欠席\r\n佐藤　健,見学\r\n"))
        << QStringList{"山田　太郎", "鈴木　花子", "佐藤　健"};
    QTest::newRow("header: a name word after a name")
        << QByteArray("Smith,Name\nGuest,x\n") << QStringList{"Smith", "Guest"};
    QTest::newRow("header: the heading again in its column")
        << cp932(QStringLiteral("参加者,山田\r\n欠席,鈴木\r\n参加者,佐藤\r\n")) << QStringList{"参加者", "欠席"};
    QTest::newRow("header: a form export headed by its time stamp")
        << QStringLiteral(
               "タイムスタンプ,お名前,参加\n2026/12/20 9:01,山田　太郎,はい\n2026/12/20 9:05,佐藤　花子,はい\n")
               .toUtf8()
        << QStringList{"山田　太郎", "佐藤　花子"};
    QTest::newRow("header: family and given headed 姓 and 名 first")
        << cp932(QStringLiteral("姓,名,段位\r\n山田,太郎,初段\r\n")) << QStringList{"山田　太郎"};
    QTest::newRow("header: 姓 without 名 is no header")
        << cp932(QStringLiteral("姓,段位\r\n山田,初段\r\n")) << QStringList{"姓", "山田"};
    QTest::newRow("header: 名 without 姓 is no header")
        << cp932(QStringLiteral("番号,名\r\n1,太郎\r\n")) << QStringList{"番号", "1"};

    // Title lines above the header.
    QTest::newRow("title: a title and a blank line above the header")
        << cp932(QStringLiteral("2026年 冬季大会 参加者名簿\r\n\r\n番号,氏名,ふりがな\r\n1,山田　太郎,やまだ たろう\r\n"
                                "2,佐藤　花子,さとう はなこ\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子"};
    QTest::newRow("title: the separator comes from the header line")
        << QStringLiteral("名簿: 2026年\n\n\n\n\nNo\tName\n1\tJohn Smith\n").toUtf8() << QStringList{"John Smith"};
    QTest::newRow("title: a header below the sixth line is a member line")
        << QByteArray("a\nb\nc\nd\ne\nf\nNo,Name\n1,g\n")
        << QStringList{"a", "b", "c", "d", "e", "f", "No,Name", "1,g"};

    // One name a line, family and given name apart by a half-width space.
    QTest::newRow("spaced: whole lines are the names")
        << cp932(QStringLiteral("山田 太郎\r\n佐藤 花子\r\n佐藤 健\r\n佐藤 一郎\r\n鈴木\r\n"))
        << QStringList{"山田 太郎", "佐藤 花子", "佐藤 健", "佐藤 一郎", "鈴木"};
    QTest::newRow("spaced: Latin names") << QByteArray("John Smith\nJane Doe\n")
                                         << QStringList{"John Smith", "Jane Doe"};
    QTest::newRow("spaced: a phone number is more than a name")
        << cp932(QStringLiteral("山田 090-1234-5678\r\n鈴木 080-1111-2222\r\n")) << QStringList{"山田", "鈴木"};
    QTest::newRow("spaced: three words are more than a name")
        << cp932(QStringLiteral("山田 太郎 初段\r\n鈴木 花子 二段\r\n")) << QStringList{"山田", "鈴木"};
    QTest::newRow("spaced: a rank column repeats")
        << cp932(QStringLiteral("山田 初段\r\n鈴木 二段\r\n佐藤 初段\r\n")) << QStringList{"山田", "鈴木", "佐藤"};
    QTest::newRow("spaced: a status column")
        << cp932(QStringLiteral("山田 欠席\r\n鈴木 出席\r\n")) << QStringList{"山田", "鈴木"};
    QTest::newRow("spaced: a full-width space already parts the name")
        << cp932(QStringLiteral("山田　太郎 やまだ\r\n佐藤　花子 さとう\r\n"))
        << QStringList{"山田　太郎", "佐藤　花子"};

    // One person, one entry: the first spelling stays.
    QTest::newRow("person: spaces of either width, doubled or around")
        << cp932(QStringLiteral("山田　太郎\r\n山田 太郎\r\n山田太郎\r\n　山田　　太郎　\r\n佐藤\r\n"))
        << QStringList{"山田　太郎", "佐藤"};
    QTest::newRow("person: a column keeps the first spelling")
        << cp932(QStringLiteral("氏名\t備考\r\n山田 太郎\tx\r\n山田　太郎\ty\r\n")) << QStringList{"山田 太郎"};
    QTest::newRow("person: case, width and kana still differ")
        << QStringLiteral("yamada\nYamada\nｙａｍａｄａ\nやまだ\nヤマダ\n").toUtf8()
        << QStringList{"yamada", "Yamada", "ｙａｍａｄａ", "やまだ", "ヤマダ"};

    // Names keep their characters.
    QTest::newRow("characters: compatibility ideographs stay as written")
        << QByteArray("\x92\x86\xfa\x9c\r\n\x92\x86\x92\xcb\r\n\xee\x62\x93\x63\r\n\xfb\xfc\x8b\xb4\r\n")
        << QStringList{"\u4e2d\ufa10", "\u4e2d\u585a", "\ufa19\u7530", "\u9ad9\u6a4b"};
    QTest::newRow("characters: singletons stay, sequences compose")
        << QStringLiteral("\u212b\n\u00c5\nA\u030a\u2126\n").toUtf8()
        << QStringList{"\u212b", "\u00c5", "\u00c5\u2126"};
    QTest::newRow("characters: zero-width characters are removed")
        << QStringLiteral("山田\u200b太郎\n\ufeff佐藤\u2060\n\u200c\u200d\n").toUtf8()
        << QStringList{"山田太郎", "佐藤"};
    QTest::newRow("characters: direction overrides are removed")
        << QStringLiteral("\u202e山田\u202c\n\u2067佐藤\u2069\n").toUtf8() << QStringList{"山田", "佐藤"};
    QTest::newRow("characters: a name of marks alone is blank")
        << QStringLiteral("\u0301\u0308\na\n").toUtf8() << QStringList{"a"};
    QTest::newRow("characters: 30 marks on a letter are a name, 31 are not")
        << QString(QStringLiteral("x") + QString(30, u'\u0301') + u'\n' + u'y' + QString(31, u'\u0301')).toUtf8()
        << QStringList{QStringLiteral("x") + QString(30, u'\u0301')};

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

void MemberFileLayoutTest::plainFiles_readAsTheFirstFieldAlways()
{
    // Rosters of a name and other columns, where the other columns hold headings, statuses, readings
    // and numbers: no line plainly asks for another reading, so each gives the text before its first
    // separator, as it always did.
    std::mt19937 random(19);
    const QStringList family{"山田", "佐藤", "鈴木", "中塚", "髙橋", "渡辺", "Smith"};
    const QStringList given{"太郎", "花子", "健", "一", "John"};
    const QStringList others{"参加者", "氏名", "名前", "Name", "欠席", "出席", "見学", "ふりがな",
                             "番号",   "No",   "12",   "0003", "初段", "",     " ",    "やまだ"};
    const QStringList seps{",", "\t", ":"};
    const auto pick = [&](const QStringList& from) { return from.at(qsizetype(random() % unsigned(from.size()))); };
    for (int round = 0; round < 300; ++round) {
        const QString sep = pick(seps);
        QString text;
        QStringList expected;
        QSet<QString> persons;
        const int lines = 1 + int(random() % 12);
        for (int i = 0; i < lines; ++i) {
            text += pick(family) + (random() % 2 ? QStringLiteral("\u3000") : QString()) + pick(given);
            for (int k = i == 0 ? 1 : int(random() % 4); k > 0; --k)
                text += sep + pick(others);
            text += QStringLiteral("\r\n");
        }
        // The plain rule itself: the separator of the first line, the text before it, cleaned.
        const QStringList rows = text.split(QStringLiteral("\r\n"));
        const QString found = GetSepStr_(rows.first());
        for (const QString& row : rows) {
            const QString name = CleanName(found.isEmpty() ? row : row.section(found, 0, 0));
            if (!IsBlankName(name) && !persons.contains(PersonKey(name))) {
                persons.insert(PersonKey(name));
                expected.append(name);
            }
        }
        FakeHost host;
        QVERIFY2(readMembers(host, text.toUtf8()) == sorted(expected), qPrintable(text));
    }
}

void MemberFileLayoutTest::plainFiles_readAsASimpleReaderReadsThem()
{
    // Files of one name a line, comma rows and a header file make no choice: each reads exactly as a
    // reader that knows only its one shape reads it, and tells nothing but the header and repeats.
    std::mt19937 random(28);
    const QStringList family{"山田", "佐藤", "鈴木", "中塚", "髙橋", "番", "小林", "Smith"};
    const QStringList given{"太郎", "花子", "健", "拓也", "美咲", "John"};
    const QStringList others{"1", "0003", "欠席", "出席", "初段", "やまだ", "", " ", "参加者", "見学"};
    const auto pick = [&](const QStringList& from) { return from.at(qsizetype(random() % unsigned(from.size()))); };
    using Note = MemberFileReading::Note;
    for (int round = 0; round < 300; ++round) {
        const int kind = round % 3; // one name a line, comma rows, a header file
        QString text = kind == 2 ? QStringLiteral("番号,氏名,ふりがな\r\n") : QString();
        QStringList expected;
        QHash<QString, QString> readings;
        QSet<QString> persons;
        int again = 0;
        const int lines = 1 + int(random() % 15);
        for (int i = 0; i < lines; ++i) {
            const QString name = pick(family) + (random() % 2 ? QStringLiteral("\u3000") : QString()) + pick(given);
            const QString reading = random() % 2 ? QStringLiteral("よみ%1").arg(i) : QString();
            QString written = name;
            if (kind == 1) {
                for (int k = 1 + int(random() % 3); k > 0; --k)
                    written += u',' + pick(others);
            } else if (kind == 2) {
                const QString padded = random() % 3 ? name : QStringLiteral(" %1　").arg(name);
                written = QStringLiteral("%1,%2,%3").arg(i + 1).arg(padded, reading);
            }
            text += written + (random() % 5 ? QStringLiteral("\r\n") : QStringLiteral("\r\n\r\n"));
            if (persons.contains(PersonKey(name))) {
                ++again;
                continue;
            }
            persons.insert(PersonKey(name));
            expected.append(name);
            readings.insert(name, reading);
        }
        FakeHost host;
        host.files.insert(Path, text.toUtf8());
        NameList members(NameList::Order::Sorted);
        const MemberFileReading reading = ReadMemberFile(host, members, Path);
        // With readings the list takes their order: compare the names alone.
        QStringList read = members.names();
        read.sort();
        expected.sort();
        QVERIFY2(read == expected, qPrintable(text));
        QVERIFY(host.messages().isEmpty());
        QCOMPARE(reading.shape, kind == 2 ? MemberFileReading::Shape::Header : MemberFileReading::Shape::FirstField);
        if (kind == 2) {
            for (int i = 0; i < members.count(); ++i)
                QCOMPARE(members.reading(i), readings.value(members.names().at(i)));
        }
        QList<Note> told;
        for (const MemberFileReading::Noted& noted : reading.notes)
            told.append(noted.note);
        QList<Note> meant;
        if (kind == 2)
            meant.append(Note::Header);
        if (again > 0)
            meant.append(Note::SamePersonAgain);
        QVERIFY2(told == meant, qPrintable(text));
        if (again > 0)
            QCOMPARE(reading.find(Note::SamePersonAgain)->count, again);
    }
}

void MemberFileLayoutTest::notes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // in file order; the list sorts them
    QTest::addColumn<QString>("told");         // the line of the message that lists the choices; empty: none

    QTest::newRow("plain: one name a line") << cp932(QStringLiteral("山田　太郎\r\n佐藤　花子\r\n"))
                                            << QStringList{"山田　太郎", "佐藤　花子"} << QString();
    QTest::newRow("plain: spaced names, namesakes among them")
        << cp932(QStringLiteral("山田 太郎\r\n佐藤 花子\r\n佐藤 健\r\n"))
        << QStringList{"山田 太郎", "佐藤 花子", "佐藤 健"} << QString();
    QTest::newRow("plain: comma rows") << cp932(QStringLiteral("山田　太郎,1,東京\r\n佐藤　花子,2,大阪\r\n"))
                                       << QStringList{"山田　太郎", "佐藤　花子"} << QString();

    // A header, what stands above it, and what it holds.
    QTest::newRow("header: ? for a character the export could not hold")
        << cp932(QStringLiteral("番号,氏名,ふりがな\r\n1,山田　太郎,やまだ\r\n2,?田　沙織,?だ さおり\r\n"))
        << QStringList{"山田　太郎", "?田　沙織"}
        << QStringLiteral("見出し行「番号,氏名,ふりがな」・「?」を含む名前 1 件（?田　沙織）");
    QTest::newRow("header: a title above it")
        << cp932(QStringLiteral("2026年 冬季大会 参加者名簿\r\n\r\n番号,氏名,ふりがな\r\n1,山田　太郎,やまだ\r\n"))
        << QStringList{"山田　太郎"}
        << QStringLiteral("見出し行「番号,氏名,ふりがな」・見出しより上の 1 行（2026年 冬季大会 参加者名簿）");
    QTest::newRow("header: a line with nothing under the name heading")
        << cp932(QStringLiteral("会員番号,名前\r\nA1,山田\r\nA2\r\nA3,\r\n")) << QStringList{"山田"}
        << QStringLiteral("見出し行「会員番号,名前」・名前の欄が空の行 2 行（A2）");
    QTest::newRow("header: a first heading with a note in brackets")
        << cp932(QStringLiteral("番号(会員),氏名\r\n1,山田\r\n")) << QStringList{"山田"}
        << QStringLiteral("見出し行「番号(会員),氏名」");
    QTest::newRow("header: a heading word that starts a name is a member")
        << cp932(QStringLiteral("番　太郎,参加者\r\n鈴木　花子,欠席\r\n佐藤　健,見学\r\n"))
        << QStringList{"番　太郎", "鈴木　花子", "佐藤　健"} << QString();
    QTest::newRow("header: a heading word and a space start a name")
        << QByteArray("No Smith,Name,x\nJones,y,z\n") << QStringList{"No Smith", "Jones"} << QString();

    // Numbers before the name.
    const QList<std::pair<const char*, QString>> numberings{
        {"1.", QStringLiteral("%1. ")},  {"1)", QStringLiteral("%1)")},    {"１．", QStringLiteral("%1．")},
        {"1、", QStringLiteral("%1、")}, {"(1)", QStringLiteral("(%1) ")}, {"（１）", QStringLiteral("（%1）")},
        {"①", QStringLiteral("%1")}};
    for (const auto& [label, form] : numberings) {
        const bool circled = form == u"%1";
        const bool wide = QString::fromUtf8(label).contains(u'１');
        const auto number = [&](int n) {
            return circled ? QString(QChar(0x2460 + n - 1)) : wide ? QString(QChar(0xff10 + n)) : QString::number(n);
        };
        const QString first = form.arg(number(1)) + QStringLiteral("佐藤 健");
        QTest::addRow("numbering %s", label)
            << cp932(first + QStringLiteral("\r\n") + form.arg(number(2)) + QStringLiteral("鈴木 花子\r\n") +
                     form.arg(number(3)) + QStringLiteral("佐藤 美咲\r\n"))
            << QStringList{"佐藤 健", "鈴木 花子", "佐藤 美咲"}
            << QStringLiteral("番号を除いた名前 3 人（%1）").arg(first);
    }
    QTest::newRow("numbering: ten and more, no space after it")
        << cp932(QStringLiteral("9.佐藤健\r\n10.鈴木花子\r\n11.田中一\r\n"))
        << QStringList{"佐藤健", "鈴木花子", "田中一"} << QStringLiteral("番号を除いた名前 3 人（9.佐藤健）");
    QTest::newRow("numbering: a decimal, a bracketed word and a date are none")
        << cp932(QStringLiteral("1.5\r\n(株)山田\r\n12月　忘年会\r\n1.\r\n"))
        << QStringList{"1.5", "(株)山田", "12月　忘年会", "1."} << QString();
    QTest::newRow("number column") << cp932(QStringLiteral("1,山田　太郎\r\n2,佐藤　花子\r\n"))
                                   << QStringList{"山田　太郎", "佐藤　花子"}
                                   << QStringLiteral("番号を除いた名前 2 人（1,山田　太郎）");

    // Spaced lines: the file's majority decides, odd lines are read for the name they hold.
    QTest::newRow("spaced: one three-word line among names")
        << QStringLiteral("山田 太郎\r\n佐藤 花子\r\n佐藤 健\r\nAna Maria Costa\r\n").toUtf8()
        << QStringList{"山田 太郎", "佐藤 花子", "佐藤 健", "Ana Maria Costa"}
        << QStringLiteral("行全体を名前とした行 1 行（Ana Maria Costa）・同じ姓でも別の人とした名前 2 人（佐藤 健）");
    QTest::newRow("spaced: three words on every line")
        << cp932(QStringLiteral("山田 太郎 初段\r\n鈴木 花子 二段\r\n")) << QStringList{"山田", "鈴木"}
        << QStringLiteral("最初の語だけを名前とした行 2 行（山田 太郎 初段）");
    QTest::newRow("spaced: one line with a note in brackets")
        << cp932(QStringLiteral("山田 太郎\r\n小林 拓也 (見学)\r\n佐藤 花子\r\n佐藤 健\r\n"))
        << QStringList{"山田 太郎", "小林 拓也", "佐藤 花子", "佐藤 健"}
        << QStringLiteral("括弧の注記を除いた名前 1 人（小林 拓也 (見学)）");
    QTest::newRow("spaced: brackets in a comma file stay")
        << cp932(QStringLiteral("小林 拓也 (見学),x,y,z\r\n佐藤 花子,y\r\n"))
        << QStringList{"小林 拓也 (見学)", "佐藤 花子"} << QString();
    QTest::newRow("spaced: one phone number among names")
        << cp932(QStringLiteral("山田 太郎\r\n佐藤 花子\r\n鈴木 090-1234-5678\r\n"))
        << QStringList{"山田 太郎", "佐藤 花子", "鈴木"}
        << QStringLiteral("後ろの語を除いた名前 1 人（鈴木 090-1234-5678）");
    QTest::newRow("spaced: phone numbers on every line")
        << cp932(QStringLiteral("山田 090-1234-5678\r\n鈴木 080-1111-2222\r\n")) << QStringList{"山田", "鈴木"}
        << QStringLiteral("最初の語だけを名前とした行 2 行（山田 090-1234-5678）");
    QTest::newRow("spaced: a rank column")
        << cp932(QStringLiteral("山田 初段\r\n鈴木 二段\r\n佐藤 初段\r\n山田 二段\r\n"))
        << QStringList{"山田", "鈴木", "佐藤"}
        << QStringLiteral("最初の語だけを名前とした行 4 行（山田 初段）・同じ人が重なって除いた行 1 行（山田）");

    // What the characters say.
    QTest::newRow("the same person twice")
        << cp932(QStringLiteral("山田　太郎\r\n山田 太郎\r\n佐藤\r\n")) << QStringList{"山田　太郎", "佐藤"}
        << QStringLiteral("同じ人が重なって除いた行 1 行（山田 太郎）");
    // 0x85 0x40 is no character of code page 932.
    QTest::newRow("a character the encoding cannot give")
        << QByteArray("\x8e\x52\x93\x63\r\n\x97\xe9\x85\x40\x8e\x71\r\n")
        << QStringList{"山田", QStringLiteral("鈴\uFFFD子")}
        << QStringLiteral("読めない文字を含む名前 1 件（鈴\uFFFD子）");
}

void MemberFileLayoutTest::notes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(QString, told);
    FakeHost host;
    host.files.insert(Path, bytes);
    NameList members(NameList::Order::Sorted);
    const MemberFileReading reading = ReadMemberFile(host, members, Path);
    QCOMPARE(members.names(), sorted(expected));
    QVERIFY(host.messages().isEmpty());
    TellMemberFileReading(host, reading);
    if (told.isEmpty()) {
        QVERIFY(host.messages().isEmpty());
        return;
    }
    QCOMPARE(host.messages().size(), 1);
    const QStringList lines = host.messages().first().text.split(u'\n');
    QCOMPARE(lines.value(1), told);
    QCOMPARE(lines.value(2), Path);
}

void MemberFileLayoutTest::notes_atStartUpOnlyWhatMayBeLost()
{
    FakeHost host;
    host.files.insert(Path, cp932(QStringLiteral("番号,氏名\r\n1,?田　沙織\r\n2,山田　太郎\r\n")));
    NameList members(NameList::Order::Sorted);
    TellMemberFileReading(host, ReadMemberFile(host, members, Path), MemberFileNotes::Losses);
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.messages().first().text.split(u'\n').value(1), QStringLiteral("「?」を含む名前 1 件（?田　沙織）"));

    host.clearPrompts();
    host.files.insert(Path, cp932(QStringLiteral("番号,氏名\r\n1,鈴木　沙織\r\n2,山田　太郎\r\n")));
    TellMemberFileReading(host, ReadMemberFile(host, members, Path), MemberFileNotes::Losses);
    QVERIFY(host.messages().isEmpty());
}

void MemberFileLayoutTest::notes_lostCharacterFoundWhereverItStands()
{
    // Names of every length up to nine with the mark at each place, and characters that differ from
    // a mark in one bit only, which no note may take for one.
    using Note = MemberFileReading::Note;
    for (const QChar mark : {QChar(u'?'), QChar(u'\ufffd')}) {
        for (int length = 1; length <= 9; ++length) {
            for (int at = 0; at < length; ++at) {
                QString name(length, u'山');
                name[at] = mark;
                FakeHost host;
                host.files.insert(Path, name.toUtf8() + "\n" + QStringLiteral("佐藤:;>/\u3f3f\ufffc\ufefd").toUtf8());
                NameList members(NameList::Order::Sorted);
                const MemberFileReading reading = ReadMemberFile(host, members, Path);
                const MemberFileReading::Noted* noted =
                    reading.find(mark == u'?' ? Note::QuestionMark : Note::Undecodable);
                QVERIFY2(noted && noted->count == 1 && noted->example == name, qPrintable(name));
                QVERIFY(!reading.find(mark == u'?' ? Note::Undecodable : Note::QuestionMark));
            }
        }
    }
}

namespace {

// A spaced file of n lines, family names before the ranks in turn.
QByteArray rankFile(int n)
{
    const QStringList families{"山田", "鈴木", "佐藤", "田中", "中村", "小林", "加藤",
                               "吉田", "山口", "松本", "井上", "木村", "林",   "清水"};
    const QStringList ranks{"初段", "二段", "三段", "四段", "五段", "六段", "七段", "八段", "九段", "十段"};
    QString text;
    for (int i = 0; i < n; ++i)
        text += families.at(i % families.size()) + u' ' + ranks.at(i % ranks.size()) + QStringLiteral("\r\n");
    return cp932(text);
}

QStringList wholeLines(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-31j");
    QStringList lines = QString(decoder(bytes)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

QStringList firstWords(const QByteArray& bytes)
{
    QStringList words;
    for (const QString& line : wholeLines(bytes))
        words.append(line.section(u' ', 0, 0));
    return words;
}

} // namespace

void MemberFileLayoutTest::bothReadings_askedOncePerPath_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("answer"); // 0 OK, 1 キャンセル, -1 not asked
    QTest::addColumn<QStringList>("expected");

    const QByteArray twoRanks = cp932(QStringLiteral("山田 初段\r\n鈴木 二段\r\n"));
    QTest::newRow("a family name and a rank: OK takes the first words") << twoRanks << 0 << QStringList{"山田", "鈴木"};
    QTest::newRow("a family name and a rank: キャンセル takes whole lines")
        << twoRanks << 1 << QStringList{"山田 初段", "鈴木 二段"};
    QTest::newRow("ten different ranks") << rankFile(10) << 0 << firstWords(rankFile(10));
    const QByteArray sharedGiven = cp932(QStringLiteral("山田 太郎\r\n鈴木 太郎\r\n佐藤 花子\r\n"));
    QTest::newRow("a given name twice in three lines") << sharedGiven << 1 << wholeLines(sharedGiven);

    // Plain one way: nothing is asked.
    QTest::newRow("different given names")
        << cp932(QStringLiteral("山田 太郎\r\n佐藤 花子\r\n")) << -1 << QStringList{"山田 太郎", "佐藤 花子"};
    // The ranks repeat from the eleventh line on: a column at eleven lines as at twelve.
    QTest::newRow("ranks again, 11 lines") << rankFile(11) << -1 << firstWords(rankFile(11)).mid(0, 11);
    QTest::newRow("ranks again, 12 lines") << rankFile(12) << -1 << firstWords(rankFile(12));
    QString women;
    const QStringList given{"花子", "愛子", "恵子", "幸子", "洋子", "京子", "裕子",
                            "直子", "智子", "和子", "明子", "陽子", "典子"};
    for (const QString& name : given)
        women += QStringLiteral("山田 ") + name + QStringLiteral("\r\n");
    QTest::newRow("thirteen given names that end alike") << cp932(women) << -1 << wholeLines(cp932(women));
    const QByteArray repeats = cp932(QStringLiteral("山田 男\r\n鈴木 女\r\n佐藤 男\r\n田中 女\r\n"));
    QTest::newRow("a column of two values") << repeats << -1 << QStringList{"山田", "鈴木", "佐藤", "田中"};
}

void MemberFileLayoutTest::bothReadings_askedOncePerPath()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    FakeHost host;
    host.files.insert(Path, bytes);
    if (answer >= 0)
        host.queueMessageAnswer(answer == 0 ? MsgResult::Ok : MsgResult::Cancel);
    NameList members(NameList::Order::Sorted);
    const MemberFileReading reading = ReadMemberFile(host, members, Path);
    QCOMPARE(members.names(), sorted(expected));
    QCOMPARE(reading.asked, answer >= 0);
    if (answer < 0) {
        QVERIFY(host.messages().isEmpty());
        QVERIFY(host.settings.isEmpty());
        return;
    }
    QCOMPARE(host.messages().size(), 1);
    const FakeHost::Prompt question = host.messages().first();
    QCOMPARE(question.title, QStringLiteral("確認"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::OkCancel);
    // The first lines both ways, and which button gives which.
    const QStringList lines = wholeLines(bytes);
    QVERIFY(question.text.contains(Path));
    QVERIFY(question.text.contains(QStringLiteral("OK：最初の語だけを名前にする（%1").arg(firstWords(bytes).first())));
    QVERIFY(question.text.contains(
        QStringLiteral("キャンセル：行全体を 1 人の名前にする（%1、%2").arg(lines.at(0), lines.at(1))));
    QCOMPARE(host.settings.size(), 1);

    // The answer is kept for the path: read again, nothing is asked.
    host.clearPrompts();
    const MemberFileReading again = ReadMemberFile(host, members, Path);
    QVERIFY(host.messages().isEmpty());
    QVERIFY(!again.asked);
    QCOMPARE(members.names(), sorted(expected));

    // Another file of the same lines is asked about on its own.
    const QString other = QStringLiteral("/club/other.txt");
    host.files.insert(other, bytes);
    host.queueMessageAnswer(answer == 0 ? MsgResult::Cancel : MsgResult::Ok);
    ReadMemberFile(host, members, other);
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(members.names(), sorted(answer == 0 ? wholeLines(bytes) : firstWords(bytes)));
    QCOMPARE(host.settings.size(), 2);
}

void MemberFileLayoutTest::bothReadings_storeFailures_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::newRow("the store cannot be read") << true;
    QTest::newRow("the store cannot be written") << false;
}

void MemberFileLayoutTest::bothReadings_storeFailures()
{
    // The answer applies this time and the failure is told; the next reading asks again.
    QFETCH(bool, readFails);
    const QString failure = QStringLiteral("設定ファイル ~/.config/VESK.ini に書き込めません。");
    FakeHost host;
    host.files.insert(Path, cp932(QStringLiteral("山田 初段\r\n鈴木 二段\r\n")));
    (readFails ? host.settingsReadError : host.settingsSaveError) = failure;
    NameList members(NameList::Order::Sorted);
    for (int round = 0; round < 2; ++round) {
        host.clearPrompts();
        host.queueMessageAnswer(MsgResult::Ok);
        QVERIFY(ReadMemberFile(host, members, Path).asked);
        QCOMPARE(members.names(), sorted({"山田", "鈴木"}));
        QCOMPARE(host.messages().size(), 2);
        QCOMPARE(host.messages().at(0).icon, MsgIcon::Question);
        QCOMPARE(host.messages().at(1).text, failure);
        QCOMPARE(host.messages().at(1).icon, MsgIcon::Stop);
    }
    QVERIFY(host.settings.isEmpty());
}

void MemberFileLayoutTest::cp932_everyCharacterComesBackAsDecoded()
{
    // Every character of code page 932 in one file, one a line behind a letter, as the decoder gives
    // it: the compatibility ideographs of the NEC-selected and IBM rows and Å U+212B included.
    QByteArray bytes = cp932(QStringLiteral("頭の行\r\n"));
    QStringList expected{"頭の行"};
    const auto line = [&](const QByteArray& code) {
        QStringDecoder decoder("windows-31j");
        const QString text = decoder(code);
        if (decoder.hasError() || text.size() != 1 || text.at(0) == QChar::ReplacementCharacter)
            return;
        bytes += 'x' + code + "\r\n";
        expected.append(QStringLiteral("x") + text);
    };
    for (int c = 0x21; c <= 0xdf; ++c) {
        if (c < 0x7f || c >= 0xa1)
            line(QByteArray(1, char(c)));
    }
    for (int lead = 0x81; lead <= 0xfc; ++lead) {
        if (lead >= 0xa0 && lead < 0xe0)
            continue;
        for (int trail = 0x40; trail <= 0xfc; ++trail) {
            if (trail != 0x7f)
                line(QByteArray().append(char(lead)).append(char(trail)));
        }
    }
    QVERIFY2(expected.size() > 7000, qPrintable(QString::number(expected.size())));
    QVERIFY(expected.contains(QStringLiteral("x\ufa10")) && expected.contains(QStringLiteral("x\u212b")));
    FakeHost host;
    host.files.insert(Path, bytes);
    NameList members(NameList::Order::Sorted);
    ReadMemberFile(host, members, Path);
    expected.removeDuplicates(); // the IBM rows repeat the NEC-selected ones
    QStringList read = members.names();
    read.sort();
    expected.sort();
    QCOMPARE(read, expected);
}

void MemberFileLayoutTest::readings_orderTheMembers()
{
    // By its kanji alone, 小鳥遊 comes first; by the readings it comes between すずき and わたなべ.
    const QByteArray withReadings = cp932(QStringLiteral("番号,氏名,フリガナ\r\n1,渡辺　三,ワタナベ サン\r\n"
                                                         "2,小鳥遊　二,タカナシ ジ\r\n3,鈴木　一,スズキ イチ\r\n"
                                                         "4,阿部　四,\r\n"));
    FakeHost host;
    host.files.insert(Path, withReadings);
    NameList members(NameList::Order::Sorted);
    ReadMemberFile(host, members, Path);
    QStringList read = members.names();
    const qsizetype abe = read.indexOf(QStringLiteral("阿部　四"));
    QVERIFY(abe >= 0);
    QCOMPARE(members.reading(int(abe)), QString());
    read.removeAt(abe);
    QCOMPARE(read, (QStringList{"鈴木　一", "小鳥遊　二", "渡辺　三"}));
    QVERIFY(members.hasReadings());
    const int takanashi = int(members.names().indexOf(QStringLiteral("小鳥遊　二")));
    QCOMPARE(members.reading(takanashi), QStringLiteral("タカナシ ジ"));
    QCOMPARE(members.data(members.index(takanashi), NameList::ReadingRole).toString(), QStringLiteral("タカナシ ジ"));

    // Without readings the order is the names' own, and a new file drops the old readings.
    host.files.insert(Path, cp932(QStringLiteral("渡辺　三\r\n小鳥遊　二\r\n鈴木　一\r\n")));
    ReadMemberFile(host, members, Path);
    QVERIFY(!members.hasReadings());
    QCOMPARE(members.names(), sorted({"渡辺　三", "小鳥遊　二", "鈴木　一"}));
    QVERIFY(members.names() != (QStringList{"鈴木　一", "小鳥遊　二", "渡辺　三"}));
}

void MemberFileLayoutTest::tooLongNames_skippedWithOneMessage()
{
    FakeHost host;
    const QByteArray huge(qsizetype{10} * 1024 * 1024, 'x');
    const QByteArray bytes = "a,1\n" + QByteArray(257, 'y') + ",2\n" + huge + "\nb,3\n" +
                             // 257 code units before NFC, 256 after: kept
                             QStringLiteral("か\u3099").toUtf8() + QString(255, u'z').toUtf8() + "\n";
    host.files.insert(Path, bytes);
    NameList members(NameList::Order::Sorted);
    const MemberFileReading reading = ReadMemberFile(host, members, Path);
    QCOMPARE(members.names(), sorted({"a", "b", QStringLiteral("が") + QString(255, u'z')}));
    QVERIFY(host.messages().isEmpty());
    // Told at start-up too: a member may be missing.
    TellMemberFileReading(host, reading, MemberFileNotes::Losses);
    QCOMPARE(host.messages().size(), 1);
    const FakeHost::Prompt message = host.messages().first();
    QCOMPARE(message.icon, MsgIcon::Information);
    QCOMPARE(message.buttons, MsgButtons::Ok);
    QCOMPARE(message.text, QStringLiteral("登録ファイルを次のように読み込みました。\n"
                                          "名前が256文字を超えて読み飛ばした行 2 行（%1…）\n%2\n"
                                          "読み方が違うときは、ファイルを直してから Read をもう一度押してください。")
                               .arg(QString(ExampleCut, u'y'), Path));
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
    QTest::newRow("NFC beside a control character")
        << QStringLiteral("e\u0301\t\u30cf\u309a") << QStringLiteral("\u00e9 \u30d1");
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
    QTest::newRow("nothing left that shows after the cut") << QString(QString(300, u' ') + u'x') << QString();
    QTest::newRow("the cut keeps a surrogate pair whole")
        << QString(255, u'x') + QStringLiteral("𠮷𠮷") << QString(255, u'x');
}

void MemberFileLayoutTest::walkInName()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(WalkInName(typed), name);
}

void MemberFileLayoutTest::nameLength_oneBoundForFilePasteAndWalkIn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("kept"); // code units of text that any input keeps
    QTest::newRow("256 kanji") << QString(256, u'長') << qsizetype(256);
    QTest::newRow("257 kanji") << QString(257, u'長') << qsizetype(256);
    // A character beyond the BMP is two units: 128 of them fill the bound.
    QTest::newRow("128 × 𠮷") << QStringLiteral("𠮷").repeated(128) << qsizetype(256);
    QTest::newRow("129 × 𠮷") << QStringLiteral("𠮷").repeated(129) << qsizetype(256);
    QTest::newRow("255 kanji and 𠮷") << QString(QString(255, u'長') + QStringLiteral("𠮷")) << qsizetype(255);
}

// A name counts in code units wherever it comes from: the file keeps what a paste picks whole, and
// skips what a walk-in is cut to and the paste's report shows cut.
void MemberFileLayoutTest::nameLength_oneBoundForFilePasteAndWalkIn()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, kept);
    const bool isName = kept == text.size();

    FakeHost host;
    host.files.insert(Path, text.toUtf8() + "\nb\n");
    Roster roster;
    TellMemberFileReading(host, ReadMemberFile(host, roster.lstMen(), Path));
    QCOMPARE(roster.lstMen().contains(text), isName);
    QCOMPARE(host.messages().size(), isName ? 0 : 1);

    QCOMPARE(WalkInName(text), text.first(kept));

    FakeHost pasting;
    pasting.clipboard = text;
    PasteParticipants(pasting, roster);
    QCOMPARE(roster.lstPlay().names(), isName ? QStringList{text} : QStringList{});
    if (isName) {
        QVERIFY(pasting.messages().isEmpty());
    } else {
        QCOMPARE(pasting.messages().size(), 1);
        QCOMPARE(pasting.messages().first().text,
                 QStringLiteral("登録されていない名前が 1 件ありました。\n") + text.first(kept) + u'…');
    }
}

QTEST_GUILESS_MAIN(MemberFileLayoutTest)
#include "tst_memberfile.moc"
