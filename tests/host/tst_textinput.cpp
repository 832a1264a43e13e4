// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "errorreason.h"
#include "modalwatch.h"
#include "qthost.h"
#include "textinput.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <random>

#include <unistd.h>

namespace {

QByteArray cp932(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder(text);
    return bytes;
}

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    QByteArray bytes = encoder(text);
    return bytes;
}

QStringList allLines(const QString& text)
{
    TextInput input(text);
    QStringList lines;
    while (!input.atEnd())
        lines.append(input.readLine());
    return lines;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The description a failed read raises, empty when the read succeeds.
QString readFailure(const QString& path, qint64 maxSize = TextInput::MaxFileSize)
{
    try {
        TextInput::decodeText(TextInput::readFile(path, maxSize), path);
    } catch (const HostError& e) {
        return e.description();
    }
    return QString();
}

} // namespace

// Member file bytes as editors, spreadsheets and mistakes leave them.
class TextInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void decodeText_refusesBinary_data();
    void decodeText_refusesBinary();
    void readFile_refusesOversizedBeforeReading();
    void readFile_deniedAccessSaysSo();
    void readFile_failureGivesTheCause_data();
    void readFile_failureGivesTheCause();
    void errorReason_japaneseAndDistinct_data();
    void errorReason_japaneseAndDistinct();
    void chooser_isNotReadOnly();
};

void TextInputTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString roster = QStringLiteral("番号\t氏名\r\n1\t山田　太郎");
    const QStringList rosterLines{"番号\t氏名", "1\t山田　太郎"};
    QTest::newRow("UTF-16LE with BOM, final line end")
        << utf16(roster + QStringLiteral("\r\n"), QStringConverter::Utf16LE) << rosterLines;
    QTest::newRow("UTF-16LE with BOM, no final line end") << utf16(roster, QStringConverter::Utf16LE) << rosterLines;
    QTest::newRow("UTF-16BE with BOM, final line end")
        << utf16(roster + QStringLiteral("\r\n"), QStringConverter::Utf16BE) << rosterLines;
    QTest::newRow("UTF-16BE with BOM, no final line end") << utf16(roster, QStringConverter::Utf16BE) << rosterLines;
    QTest::newRow("UTF-16LE with an odd last byte")
        << QByteArray(utf16(QStringLiteral("ab\n"), QStringConverter::Utf16LE) + 'c') << QStringList{"ab"};
    QTest::newRow("UTF-16BE with an odd last byte")
        << QByteArray(utf16(QStringLiteral("ab"), QStringConverter::Utf16BE) + '\x30') << QStringList{"ab"};
    QTest::newRow("UTF-16LE beyond the BMP")
        << utf16(QStringLiteral("𠮷野\n"), QStringConverter::Utf16LE) << QStringList{"𠮷野"};

    // Two-byte UTF-8 sequences are also pairs of half-width katakana.
    QTest::newRow("UTF-8 José stays José") << QStringLiteral("José\n").toUtf8() << QStringList{"José"};
    QTest::newRow("UTF-8 Latin letters stay")
        << QStringLiteral("Müller,1\nÉmile,2\nRenée\n").toUtf8() << QStringList{"Müller,1", "Émile,2", "Renée"};
    QTest::newRow("UTF-8 Cyrillic stays") << QStringLiteral("Иван\n").toUtf8() << QStringList{"Иван"};
    QTest::newRow("CP932 ﾏｷ stays ﾏｷ") << cp932(QStringLiteral("ﾏｷ\r\nﾄｳ\r\n")) << QStringList{"ﾏｷ", "ﾄｳ"};
    QTest::newRow("CP932 half-width katakana in fields")
        << cp932(QStringLiteral("ﾏｷ,1\r\nﾄｳ,2\r\n")) << QStringList{"ﾏｷ,1", "ﾄｳ,2"};
    QTest::newRow("UTF-8 half-width katakana stays") << QStringLiteral("ﾏｷ\n").toUtf8() << QStringList{"ﾏｷ"};
    QTest::newRow("UTF-8 with a BOM is never CP932")
        << QByteArray("\xef\xbb\xbf\xcf\xb7\n") << QStringList{QStringLiteral("\u03f7")};

    // Neither reading clean: the one with fewer invalid sequences.
    QByteArray cut = QStringLiteral("佐藤　花子\n鈴木").toUtf8();
    cut += QStringLiteral("一").toUtf8().first(2);
    cut += QStringLiteral("\n田中\n").toUtf8();
    QTest::newRow("UTF-8 with one cut character stays UTF-8")
        << cut << QStringList{"佐藤　花子", "鈴木\ufffd\ufffd", "田中"};
    QTest::newRow("CP932 with one bad byte stays CP932")
        << cp932(QStringLiteral("山田　太郎\r\n")) + "\xff\r\n" + cp932(QStringLiteral("佐藤\r\n"))
        << QStringList{"山田　太郎", "\u001a", "佐藤"};
    QTest::newRow("a tie goes to CP932") << QByteArray("a\xff"
                                                       "b")
                                         << QStringList{"a\u001ab"};
}

void TextInputTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(allLines(TextInput::decode(bytes)), lines);
}

void TextInputTest::decodeText_refusesBinary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");
    QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("image") << image << true;
    QTest::newRow("NUL at the end of the first 64 KiB") << QByteArray(64 * 1024 - 1, 'a') + '\0' << true;
    QTest::newRow("NUL after the first 64 KiB") << QByteArray(qsizetype{64} * 1024, 'a') + '\0' << false;
    QTest::newRow("UTF-8 with BOM and a NUL") << QByteArray("\xef\xbb\xbf"
                                                            "a\0",
                                                            5)
                                              << true;
    QTest::newRow("UTF-16LE") << utf16(QStringLiteral("ab\n"), QStringConverter::Utf16LE) << false;
    QTest::newRow("UTF-16BE") << utf16(QStringLiteral("ab\n"), QStringConverter::Utf16BE) << false;

    // Not text after any byte-order mark, nor as random bytes without a NUL.
    QByteArray program("\x7f"
                       "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0\x01\0\0\0\x10\x6b\0\0",
                       28);
    QTest::newRow("UTF-16LE mark before a program") << QByteArray("\xff\xfe") + program.repeated(40) << true;
    QTest::newRow("UTF-8 mark before a program") << QByteArray("\xef\xbb\xbf") + program << true;
    std::mt19937 random(22);
    QByteArray noise;
    while (noise.size() < 4096) {
        const char c = char(random() % 255 + 1);
        noise += c;
    }
    QTest::newRow("random bytes without a NUL") << noise << true;
    // Read as UTF-16 nearly every pair of bytes is an assigned character.
    QTest::newRow("UTF-16LE mark before random bytes") << QByteArray("\xff\xfe") + noise << true;
    QTest::newRow("UTF-16BE mark before random bytes") << QByteArray("\xfe\xff") + noise << true;
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("𠮷田　はなこ\t%1\tｶﾀｶﾅ").arg(i);
    QTest::newRow("UTF-16LE roster beyond the BMP")
        << utf16(names.join(QStringLiteral("\r\n")), QStringConverter::Utf16LE) << false;
    QTest::newRow("UTF-16BE roster beyond the BMP")
        << utf16(names.join(QStringLiteral("\r\n")), QStringConverter::Utf16BE) << false;
    QTest::newRow("a roster with a few bad bytes")
        << cp932(QStringLiteral("山田　太郎\r\n佐藤　花子\r\n")) + "\xff\x01\r\n" + cp932(QStringLiteral("鈴木\r\n"))
        << false;
}

void TextInputTest::decodeText_refusesBinary()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    const QString path = QStringLiteral("/data/名簿.txt");
    try {
        const QString text = TextInput::decodeText(bytes, path);
        QVERIFY(!refused);
        QCOMPARE(text, TextInput::decode(bytes));
    } catch (const HostError& e) {
        QVERIFY(refused);
        QCOMPARE(e.description(), QStringLiteral("テキストファイルではないため読み込めません。\n") + path);
    }
}

void TextInputTest::readFile_refusesOversizedBeforeReading()
{
    QTemporaryDir dir;
    // Sparse: the size is there, the blocks are not.
    const QString huge = dir.filePath(QStringLiteral("video.mp4"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(TextInput::MaxFileSize + 1));
    }
    const QString tooLarge = QStringLiteral("ファイルが大きすぎるため読み込めません。\n");
    QCOMPARE(readFailure(huge), tooLarge + huge);

    const QString small = dir.filePath(QStringLiteral("m.txt"));
    writeFile(small, "abcd\r\n");
    QCOMPARE(readFailure(small, 6), QString());
    QCOMPARE(readFailure(small, 5), tooLarge + small);

    QtHost host;
    QVERIFY_THROWS_EXCEPTION(HostError, host.OpenForInput(huge));
    QCOMPARE(host.ErrorDescription(), tooLarge + huge);
}

void TextInputTest::readFile_deniedAccessSaysSo()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("locked.txt"));
    if (::geteuid() == 0) {
        // Root reads every file by its permissions; sysfs refuses to read a write-only entry.
        path = QStringLiteral("/sys/bus/pci/rescan");
        if (!QFile::exists(path))
            QSKIP("no file that root cannot read");
    } else {
        writeFile(path, "a\r\n");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    QCOMPARE(readFailure(path),
             QStringLiteral("ファイルにアクセスできません。\n") + path + u'\n' + errorReason(EACCES));
}

void TextInputTest::readFile_failureGivesTheCause_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // its first line
    QTest::addColumn<int>("error");       // whose reason follows the path, 0 for none
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("ファイルが見つかりません。") << 0;
    QTest::newRow("symbolic-link loop") << QStringLiteral("loop") << QStringLiteral("ファイルを開けません。") << ELOOP;
    QTest::newRow("name too long") << QStringLiteral("long name") << QStringLiteral("ファイルを開けません。")
                                   << ENAMETOOLONG;
    QTest::newRow("a file on the way") << QStringLiteral("file on the way") << QStringLiteral("ファイルを開けません。")
                                       << ENOTDIR;
}

void TextInputTest::readFile_failureGivesTheCause()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(int, error);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("members.txt"));
    if (setup == u"loop") {
        QVERIFY(QFile::link(QStringLiteral("other.txt"), path));
        QVERIFY(QFile::link(QStringLiteral("members.txt"), dir.filePath(QStringLiteral("other.txt"))));
    } else if (setup == u"long name") {
        path = dir.filePath(QString(300, u'名'));
    } else if (setup == u"file on the way") {
        writeFile(path, "a\r\n");
        path += QStringLiteral("/x.txt");
    }
    QCOMPARE(readFailure(path), message + u'\n' + path + (error ? u'\n' + errorReason(error) : QString()));
}

void TextInputTest::errorReason_japaneseAndDistinct_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << ENOSPC << QStringLiteral("ディスクの空きが足りません。");
    QTest::newRow("quota") << EDQUOT << QStringLiteral("ディスクの空きが足りません。");
    QTest::newRow("read-only") << EROFS << QStringLiteral("読み取り専用の場所です。");
    QTest::newRow("no access") << EACCES << QStringLiteral("アクセスが許可されていません。");
    QTest::newRow("not found") << ENOENT << QStringLiteral("見つかりません。");
    QTest::newRow("name too long") << ENAMETOOLONG << QStringLiteral("長すぎます。");
    QTest::newRow("link loop") << ELOOP << QStringLiteral("シンボリックリンクが循環しています。");
    QTest::newRow("a folder") << EISDIR << QStringLiteral("フォルダーです。");
    QTest::newRow("not a regular file") << ENXIO << QStringLiteral("通常のファイルではありません。");
    QTest::newRow("busy") << EBUSY << QStringLiteral("使用中です。");
    QTest::newRow("locked") << EWOULDBLOCK << QStringLiteral("使用中です。");
    QTest::newRow("input and output") << EIO << QStringLiteral("ディスクの読み書きに失敗しました。");
    QTest::newRow("unknown number") << 9999 << QStringLiteral("番号 9999");
}

void TextInputTest::errorReason_japaneseAndDistinct()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString text = errorReason(error);
    QVERIFY2(text.contains(reason), qPrintable(text));
    // No English wording of the system's.
    for (const QChar c : text)
        QVERIFY2(!c.isLetter() || c.unicode() > 0x7f, qPrintable(text));
    // A Qt file error with the number it left gives that number's reason, without one its own.
    QCOMPARE(errorReason(QFileDevice::WriteError, error), text);
    QVERIFY(errorReason(QFileDevice::WriteError, 0) != errorReason(QFileDevice::OpenError, 0));
    QCOMPARE(errorReason(QFileDevice::PermissionsError, 0), errorReason(EACCES));
}

void TextInputTest::chooser_isNotReadOnly()
{
    QtHost host;
    bool readOnly = true;
    const ModalWatch chooser = watchModal<QFileDialog>({}, [&readOnly](QFileDialog* dialog) {
        readOnly = dialog->testOption(QFileDialog::ReadOnly);
        dialog->reject();
    });
    QVERIFY_THROWS_EXCEPTION(HostError, host.ChooseFileToOpen(QStringLiteral("テキスト (*.txt)|*.txt"), 1,
                                                              ChooserFlags::HideReadOnly | ChooserFlags::FileMustExist,
                                                              QString()));
    QVERIFY2(chooser.came(), qPrintable(chooser.failure()));
    QVERIFY(!readOnly);
}

QTEST_MAIN(TextInputTest)
#include "tst_textinput.moc"
