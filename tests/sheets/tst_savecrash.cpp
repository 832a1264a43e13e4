// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_savecrash.h"

#include "replacingfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QThread>

#include <optional>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The most a list holds: the save takes long enough for kills to land inside it.
constexpr int LargeSheet = 32767;
const QByteArray OldBytes = QByteArrayLiteral("last week");

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A zip ends with its directory's end record, which gives where the directory starts and how long it is.
bool isWholeXlsx(const QByteArray& bytes)
{
    if (bytes.size() < 22 || !bytes.startsWith("PK\x03\x04"))
        return false;
    const char* end = bytes.constData() + bytes.size() - 22;
    if (QByteArray(end, 4) != QByteArray("PK\x05\x06", 4))
        return false;
    const quint32 size = qFromLittleEndian<quint32>(end + 12);
    const quint32 offset = qFromLittleEndian<quint32>(end + 16);
    return qint64(offset) + size == bytes.size() - 22;
}

// A PDF ends with the offset of its cross-reference table, which must be there.
bool isWholePdf(const QByteArray& bytes)
{
    if (!bytes.startsWith("%PDF-") || !bytes.endsWith("%%EOF\n"))
        return false;
    const qsizetype start = bytes.lastIndexOf("startxref\n");
    if (start < 0)
        return false;
    bool ok = false;
    const qsizetype offset = bytes.mid(start + 10, bytes.size() - start - 10 - 6).trimmed().toLongLong(&ok);
    return ok && offset > 0 && offset < start && bytes.mid(offset, 4) == "xref";
}

bool isWhole(const QString& format, const QByteArray& bytes)
{
    return format == u"xlsx" ? isWholeXlsx(bytes) : isWholePdf(bytes);
}

QString childProgram()
{
    return QCoreApplication::applicationDirPath() + u"/tst_sheets_savechild"_qs;
}

QStringList childArguments(const QString& format, const QString& path, bool named)
{
    QStringList args{format, path, QString::number(LargeSheet)};
    if (named)
        args << u"named"_qs;
    return args;
}

// Starts a save and waits until the sheet is filled and the writing begins.
bool startSave(QProcess& child, const QStringList& args)
{
    child.start(childProgram(), args);
    if (!child.waitForStarted(10000))
        return false;
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000))
            return false;
    }
    return child.readLine() == "saving\n";
}

// How long one whole save takes here, from "saving" to the end, to spread the kills over.
qint64 saveMilliseconds(const QString& format, const QString& path, bool named)
{
    QProcess child;
    if (!startSave(child, childArguments(format, path, named)))
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    return std::max<qint64>(timer.elapsed(), 1);
}

} // namespace

void SaveCrashTest::kill_leavesOldOrWholeNew_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("kills");
    QTest::newRow("xlsx") << u"xlsx"_qs << false << 20;
    QTest::newRow("pdf") << u"pdf"_qs << false << 20;
    // Without unnamed files a killed save leaves its hidden copy, and the next start removes it.
    QTest::newRow("xlsx, hidden copy") << u"xlsx"_qs << true << 10;
    QTest::newRow("pdf, hidden copy") << u"pdf"_qs << true << 10;
}

void SaveCrashTest::kill_leavesOldOrWholeNew()
{
    QFETCH(QString, format);
    QFETCH(bool, named);
    QFETCH(int, kills);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = u"組合せ."_qs + format;
    const QString target = folder.filePath(name);
    const qint64 whole = saveMilliseconds(format, target, named);
    QVERIFY2(whole > 0, "a save that is not killed finishes");
    QVERIFY(isWhole(format, bytesOf(target)));

    int landed = 0;
    int oldKept = 0;
    int leftNamed = 0;
    for (int attempt = 0; landed < kills && attempt < kills * 4; ++attempt) {
        // Every other save replaces a file; the rest make a new one.
        const bool replaces = attempt % 2 == 0;
        QFile::remove(target);
        if (replaces) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(OldBytes) == OldBytes.size());
        }
        QProcess child;
        QVERIFY(startSave(child, childArguments(format, target, named)));
        // A moment inside the save, or just after its end.
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(whole * 1100)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        if (child.exitStatus() == QProcess::CrashExit)
            ++landed;
        if (named) {
            ReplacingFile::removeStale(folder.path());
        } else if (replaces && !entries(folder.path()).filter(QRegularExpression(u"^\\.tavlo-"_qs)).isEmpty()) {
            // Replacing a file takes one step under a hidden name, between the link and the rename: a
            // kill in those microseconds leaves it, and the next start removes it.
            ++leftNamed;
            ReplacingFile::removeStale(folder.path());
        }

        const QStringList listed = entries(folder.path());
        const QByteArray bytes = bytesOf(target);
        if (listed.isEmpty()) {
            QVERIFY2(!replaces, "the old file is gone");
            continue;
        }
        QVERIFY2(listed == QStringList{name}, qPrintable(listed.join(u", "_qs)));
        if (replaces && bytes == OldBytes)
            ++oldKept;
        else
            QVERIFY2(isWhole(format, bytes), qPrintable(u"%1 B, not whole"_qs.arg(bytes.size())));
    }
    QVERIFY2(landed >= kills, qPrintable(u"%1 kills landed inside a save"_qs.arg(landed)));
    QVERIFY2(leftNamed <= 1, qPrintable(u"%1 kills left a hidden name"_qs.arg(leftNamed)));
    // The kills spread over the save: some before the new file was in place.
    QVERIFY(oldKept > 0);
}

void SaveCrashTest::save_showsOnlyTheFinishedFile_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("replaces");
    QTest::addColumn<bool>("commits");
    for (const bool named : {false, true}) {
        for (const bool replaces : {false, true}) {
            for (const bool commits : {false, true}) {
                const QString row = u"%1, %2, %3"_qs.arg(named ? u"hidden copy"_qs : u"unnamed"_qs,
                                                         replaces ? u"replaces"_qs : u"new"_qs,
                                                         commits ? u"committed"_qs : u"abandoned"_qs);
                QTest::newRow(qPrintable(row)) << named << replaces << commits;
            }
        }
    }
}

void SaveCrashTest::save_showsOnlyTheFinishedFile()
{
    QFETCH(bool, named);
    QFETCH(bool, replaces);
    QFETCH(bool, commits);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(u"組合せ.pdf"_qs);
    if (replaces) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(OldBytes) == OldBytes.size());
    }
    const QStringList before = entries(folder.path());
    const QByteArray written = QByteArrayLiteral("%PDF-1.4 new");
    {
        std::optional<ReplacingFile::NamedOnly> namedOnly;
        if (named)
            namedOnly.emplace();
        ReplacingFile file(target, u".pdf"_qs);
        if (!named && !file.isUnnamed())
            QSKIP("this file system makes no unnamed files");
        QCOMPARE(file.isUnnamed(), !named);
        QCOMPARE(file.file().write(written), written.size());
        QVERIFY(file.file().flush());
        // A writer that opens the file by its name reaches the same file.
        QCOMPARE(bytesOf(file.temporaryName()), written);
        const QStringList meanwhile = entries(folder.path());
        if (named) {
            QCOMPARE(meanwhile.size(), before.size() + 1);
            const QString hidden =
                (QSet<QString>(meanwhile.cbegin(), meanwhile.cend()) - QSet<QString>(before.cbegin(), before.cend()))
                    .values()
                    .constFirst();
            QVERIFY2(hidden.startsWith(u".tavlo-"_qs) && hidden.endsWith(u".pdf"_qs), qPrintable(hidden));
            // The running save holds its copy: a start meanwhile keeps it.
            ReplacingFile::removeStale(folder.path());
            QCOMPARE(entries(folder.path()), meanwhile);
        } else {
            QCOMPARE(meanwhile, before);
        }
        if (commits)
            file.commit();
    }
    QCOMPARE(entries(folder.path()), commits || replaces ? QStringList{u"組合せ.pdf"_qs} : QStringList());
    if (commits)
        QCOMPARE(bytesOf(target), written);
    else if (replaces)
        QCOMPARE(bytesOf(target), OldBytes);
}

void SaveCrashTest::removeStale_removesOnlyUnheldCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");
    QTest::newRow("killed save's workbook") << u".tavlo-Ab3xY9.xlsx"_qs << u"file"_qs << false;
    QTest::newRow("killed save's PDF") << u".tavlo-000000.pdf"_qs << u"file"_qs << false;
    QTest::newRow("held by a running save") << u".tavlo-Ab3xY9.pdf"_qs << u"held"_qs << true;
    QTest::newRow("five letters") << u".tavlo-Ab3xY.xlsx"_qs << u"file"_qs << true;
    QTest::newRow("seven letters") << u".tavlo-Ab3xY9z.pdf"_qs << u"file"_qs << true;
    QTest::newRow("a sign among them") << u".tavlo-Ab3-Y9.pdf"_qs << u"file"_qs << true;
    QTest::newRow("another extension") << u".tavlo-Ab3xY9.xls"_qs << u"file"_qs << true;
    QTest::newRow("not hidden") << u"tavlo-Ab3xY9.pdf"_qs << u"file"_qs << true;
    QTest::newRow("the user's file") << u"組合せ.xlsx"_qs << u"file"_qs << true;
    QTest::newRow("a link") << u".tavlo-Ab3xY9.pdf"_qs << u"link"_qs << true;
    QTest::newRow("a folder") << u".tavlo-Ab3xY9.pdf"_qs << u"folder"_qs << true;
}

void SaveCrashTest::removeStale_removesOnlyUnheldCopies()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, kept);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QVERIFY(folder.isValid() && elsewhere.isValid());
    const QString path = folder.filePath(name);
    const QString pointed = elsewhere.filePath(u"kept.pdf"_qs);
    int holder = -1;
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"link") {
        QVERIFY(QFile(pointed).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(pointed, path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(OldBytes) == OldBytes.size());
    }
    if (kind == u"held") {
        // The lock a save holds on its copy, taken by another open of the file.
        holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    }
    ReplacingFile::removeStale(folder.path());
    if (holder >= 0)
        ::close(holder);
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), kept);
    if (kind == u"link")
        QVERIFY(QFileInfo::exists(pointed));
}
