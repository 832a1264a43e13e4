// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_printrun.h"

#include "fakehost.h"
#include "printfixtures.h"
#include "printrun.h"
#include "sheettestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The template with some damage done to it; "remove" leaves no file, "folder" a folder in its place.
bool damageTemplate(const QString& damage, const QString& path)
{
    // Rows that fail for another reason, such as an unknown kind or a failing preview, pass an
    // empty string and keep the template intact.
    if (damage.isEmpty())
        return true;
    // The file has to go first, since mkdir fails while the name is taken.
    if (damage == u"remove" || damage == u"folder")
        return QFile::remove(path) && (damage == u"remove" || QDir().mkdir(path));
    QByteArray bytes = templateBytes();
    // The replacements work on raw bytes, so the sheet's name is searched for in its UTF-8 form.
    const QByteArray sheet = u"ss:Name=\"アミダ\""_qs.toUtf8();
    // Each branch changes only the copy in memory. A damage name that matches no branch returns
    // false, so a typing error in the data table stops the test at its QVERIFY.
    if (damage == u"empty")
        bytes.clear();
    else if (damage == u"garble")
        bytes = "<Workbook";
    else if (damage == u"truncate")
        bytes.truncate(bytes.size() / 2);
    else if (damage == u"not XML")
        bytes = QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(200, '\xa5');
    else if (damage == u"rename sheet")
        bytes.replace(sheet, u"ss:Name=\"あみだ\""_qs.toUtf8());
    else if (damage == u"entity")
        // Expanded, the entity would give the sheet back its name.
        bytes.replace("<Workbook ", u"<!DOCTYPE Workbook [<!ENTITY n \"アミダ\">]>\n<Workbook "_qs.toUtf8())
            .replace(sheet, "ss:Name=\"&n;\"");
    else if (damage == u"external entity")
        bytes.replace("<Workbook ", "<!DOCTYPE Workbook [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>\n<Workbook ")
            .replace(u">組</Data>"_qs.toUtf8(), ">&e;</Data>");
    else if (damage == u"merge past the sheet")
        bytes.replace("ss:MergeAcross=\"8\"", "ss:MergeAcross=\"300\"");
    else if (damage == u"huge merge")
        bytes.replace("ss:MergeAcross=\"8\"", "ss:MergeAcross=\"255\" ss:MergeDown=\"65000\"");
    else if (damage == u"row past the sheet")
        bytes.replace("<Row ss:Index=\"17\"", "<Row ss:Index=\"65537\"");
    else
        return false;
    // QByteArray::replace silently does nothing when its pattern is absent. Without this check a
    // changed template could make a row run against an undamaged file.
    if (bytes == templateBytes())
        return false; // the damage found nothing to change
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What the process has open, one "descriptor → target" entry each.
QStringList openDescriptors()
{
    QStringList open;
    const QDir fds(u"/proc/self/fd"_qs);
    // Pipes and sockets show up here as links to names that are not files, and QDir lists such
    // entries only with QDir::System. Sorting by name keeps two listings comparable.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        open.append(fd + u" → "_qs + QFile::symLinkTarget(fds.filePath(fd)));
    return open;
}

} // namespace

void PrintRunTest::kind0_writesGroupsThenLotteryBelowThem()
{
    Run run;
    run(0, 20);

    QCOMPARE(run.log, run.previewLog(u"組合新"_qs));
    QCOMPARE(run.preview.shown(), 1);
    const Sheet& s = *run.preview.sheet();
    QCOMPARE(s.name(), u"組合新"_qs);
    // Twenty participants make five groups of four, in rows 5 to 9, so the last participant stands
    // in row 9, column 9, the D place of group 5.
    QCOMPARE(s.text(5, 3), u"参加者1"_qs);
    QCOMPARE(s.text(9, 9), u"参加者20"_qs);
    QVERIFY(s.text(10, 3).isEmpty()); // rows 10 to 15 of the template are gone
    // The lottery starts at row 52 − 2 × 20 = 12 and gives each participant two rows. Participant
    // 20 therefore begins at 12 + 2 × 19 = 50 and ends at 51.
    QCOMPARE(s.text(12, 1), u"1"_qs);
    QCOMPARE(s.text(12, 2), u"参加者1"_qs);
    QCOMPARE(s.text(50, 8), u"5組 - D番"_qs);
    // Asking for the lower right cell has to return the whole merged name block, rows 50 to 51 and
    // columns 2 to 3.
    QCOMPARE(s.mergedArea(51, 3), (CellRect{50, 2, 51, 3}));
    QCOMPARE(s.usedArea()->bottom, 51);
    verifyClosingMessage(run.host);
    QCOMPARE(run.host.waitCursorShown, 1);
    QCOMPARE(run.host.waitCursorOn, 0);
}

void PrintRunTest::kind0_refusesMoreThan20()
{
    Run run;
    run(0, 21);
    QCOMPARE(run.host.messages().size(), 1);
    const FakeHost::Prompt& message = run.host.messages().front();
    QCOMPARE(message.text, u"20を超えています。"_qs);
    QCOMPARE(message.icon, MsgIcon::Stop);
    QCOMPARE(message.title, u"エラー"_qs);
    // An empty log means that not even the application was created: the limit is checked before
    // anything has to be cleaned up.
    QVERIFY(run.log.isEmpty());
    QCOMPARE(run.preview.shown(), 0);
    QCOMPARE(run.host.waitCursorShown, 0);
}

void PrintRunTest::kinds1And2_haveNoLimit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("lastName"); // where participant 30 stands
    // Eight groups start at row 5, so the last one is in row 5 + 7 = 12; column 9 is its D place.
    QTest::newRow("group sheet") << 1 << u"組合せ"_qs << 12 << 9 << u"参加者30"_qs;
    // On its own sheet the lottery starts at row 1, so participant 30's block begins at 1 + 2 × 29
    // = 59. The name is in column 2.
    QTest::newRow("lottery") << 2 << u"アミダ"_qs << 59 << 2 << u"参加者30"_qs;
}

void PrintRunTest::kinds1And2_haveNoLimit()
{
    QFETCH(int, kind);
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, lastName);
    Run run;
    run(kind, 30); // groups 3, 3, 4 × 6
    QCOMPARE(run.log, run.previewLog(sheet));
    QCOMPARE(run.preview.sheet()->name(), sheet);
    QCOMPARE(run.preview.sheet()->text(row, column), lastName);
    verifyClosingMessage(run.host);
    QCOMPARE(run.host.waitCursorOn, 0);
}

void PrintRunTest::failure_saysWhyAfterCleaningUp_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("damage"); // what is done to the program folder first
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<QStringList>("calls"); // after "create" and, where it got there, "Open"
    QTest::addColumn<int>("previews");
    QTest::addColumn<QString>("reason"); // part of the message's second line; empty: any

    const QString release = u"release (workbooks open: 0)"_qs;
    // When opening fails there is no workbook, so no "Close" may appear, but the application must
    // still be quit and released.
    const QStringList unopened{u"Quit"_qs, release};
    QTest::newRow("template missing") << 2 << u"remove"_qs << QString() << unopened << 0 << u"見つかりません"_qs;
    QTest::newRow("template a folder") << 2 << u"folder"_qs << QString() << unopened << 0 << QString();
    QTest::newRow("template empty") << 2 << u"empty"_qs << QString() << unopened << 0 << QString();
    QTest::newRow("template not a workbook") << 1 << u"garble"_qs << QString() << unopened << 0 << QString();
    QTest::newRow("template cut in half") << 0 << u"truncate"_qs << QString() << unopened << 0 << QString();
    QTest::newRow("template not XML") << 1 << u"not XML"_qs << QString() << unopened << 0 << QString();
    // The expected calls stop before "Worksheets", so the definition has to be refused while the
    // file is being opened, not noticed later through a missing sheet.
    QTest::newRow("entity definition") << 2 << u"entity"_qs << QString() << unopened << 0 << QString();
    QTest::newRow("external entity") << 1 << u"external entity"_qs << QString() << unopened << 0 << QString();
    QTest::newRow("merge past the sheet") << 1 << u"merge past the sheet"_qs << QString() << unopened << 0 << QString();
    // This merge covers 256 columns and 65,001 rows, or 16,640,256 cells, and has to be turned
    // down for its size.
    QTest::newRow("merge too large") << 0 << u"huge merge"_qs << QString() << unopened << 0 << QString();
    // An .xls sheet ends at row 65,536, so this index is the first one past it.
    QTest::newRow("row past the sheet") << 2 << u"row past the sheet"_qs << QString() << unopened << 0 << QString();
    // The workbook is open by the time its sheet turns out to be missing, so "Close" has to come
    // before "Quit".
    QTest::newRow("sheet missing") << 2 << u"rename sheet"_qs << QString()
                                   << QStringList{u"Worksheets アミダ"_qs, u"Close"_qs, u"Quit"_qs, release} << 0
                                   << u"アミダ"_qs;
    // An unknown kind is noticed only after the template has been opened: no sheet is requested,
    // but the workbook still has to be closed.
    QTest::newRow("unknown kind") << 3 << QString() << QString() << QStringList{u"Close"_qs, u"Quit"_qs, release} << 0
                                  << u"種類 3"_qs;
    // With no application there is nothing to quit or release, so the log ends at "create".
    QTest::newRow("no application") << 2 << QString() << u"create"_qs << QStringList{} << 0 << u"create"_qs;
    QTest::newRow("preview fails") << 2 << QString() << u"PrintPreview"_qs << QStringList{u"Worksheets アミダ"_qs,
                                                                                          u"SetVisible 1"_qs,
                                                                                          u"PrintPreview"_qs,
                                                                                          u"Close"_qs,
                                                                                          u"Quit"_qs,
                                                                                          release}
                                   << 0 << u"PrintPreview"_qs;
    // The preview has already been shown when "Close" fails, hence the count of 1. "Quit" and the
    // release still have to follow, with no workbook left open.
    QTest::newRow("closing fails") << 0 << QString() << u"Close"_qs << QStringList{u"Worksheets 組合新"_qs,
                                                                                   u"SetVisible 1"_qs,
                                                                                   u"PrintPreview"_qs,
                                                                                   u"Close"_qs,
                                                                                   u"Quit"_qs,
                                                                                   release}
                                   << 1 << u"Close"_qs;
}

void PrintRunTest::failure_saysWhyAfterCleaningUp()
{
    QFETCH(int, kind);
    QFETCH(QString, damage);
    QFETCH(QString, failAt);
    QFETCH(QStringList, calls);
    QFETCH(int, previews);
    QFETCH(QString, reason);
    Run run;
    QVERIFY(damageTemplate(damage, run.templatePath()));
    const QFileInfo before(run.templatePath());
    QByteArray bytes;
    // A removed template or a folder in its place has no bytes to read; the matching block after
    // the run is skipped in the same way.
    if (before.isFile()) {
        QFile file(run.templatePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    // The list is taken after the damage is done and the file above is closed, so any difference
    // later comes from the run.
    const QStringList descriptors = openDescriptors();

    // Twelve participants are within the limit of kind 0, so no row can fail for being too large.
    QVERIFY(!run(kind, 12, failAt));

    const QStringList openAfter = openDescriptors();
    QVERIFY2(openAfter == descriptors, qPrintable(u"open after the run:\n"_qs + openAfter.join(u'\n')));
    // A new QFileInfo is needed because the class caches what it has read about a file.
    const QFileInfo after(run.templatePath());
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isFile(), before.isFile());
    if (after.isFile()) {
        QFile file(run.templatePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // The time of change would also give away a rewrite with identical bytes.
        QCOMPARE(after.lastModified(), before.lastModified());
    }

    QStringList expected{u"create"_qs};
    // A missing template is noticed before opening, so no "Open" is logged for it. A folder in its
    // place does get as far as "Open".
    if (failAt != u"create" && damage != u"remove")
        expected.append(u"Open "_qs + run.templatePath());
    QCOMPARE(run.log, expected + calls);
    QCOMPARE(run.preview.shown(), previews);
    // The wait cursor is shown once and taken back in every row, even when the application can't
    // be created.
    QCOMPARE(run.host.waitCursorShown, 1);
    QCOMPARE(run.host.waitCursorOn, 0);

    // One message, after the clean-up: the headline, then the reason naming the template.
    QCOMPARE(run.host.prompts().size(), 1);
    const FakeHost::Prompt& message = run.host.messages().front();
    QCOMPARE(message.icon, MsgIcon::Stop);
    QCOMPARE(message.title, u"エラー"_qs);
    // A reason that names its file puts the path on a line of its own.
    const QString headline = message.text.section(u'\n', 0, 0);
    // Everything after the first line is the reason. One further line break is allowed, for a path
    // on its own line.
    const QString detail = message.text.section(u'\n', 1);
    QCOMPARE(headline, u"印刷できませんでした。"_qs);
    QVERIFY2(!detail.isEmpty() && detail.count(u'\n') <= 1, qPrintable(message.text));
    QVERIFY2(detail.contains(reason), qPrintable(detail));
    // A missing file is reported by the folder that was searched, other template trouble by the
    // file itself. If the application can't be created, no file is involved.
    if (failAt != u"create")
        QVERIFY2(detail.contains(damage == u"remove" ? run.dir.path() : run.templatePath()), qPrintable(detail));
}

void PrintRunTest::template_isNeverWritten()
{
    Run run;
    const QByteArray before = templateBytes();
    // All four runs share one Run, so anything left behind by one would meet the next; kind 0
    // comes twice for that purpose.
    for (int kind : {0, 1, 2, 0}) {
        run(kind, 17);
        QFile file(run.templatePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    QCOMPARE(run.preview.shown(), 4);
    QCOMPARE(templateBytes(), before);
    // Each run starts again from the template: the second kind 0 run sees no trace of the first.
    QCOMPARE(run.preview.sheet()->text(10, 1), QString());
    // With 17 participants the lottery starts at row 52 − 2 × 17 = 18. Row 10, checked above, lies
    // in the gap after the five group rows 5 to 9.
    QCOMPARE(run.preview.sheet()->text(18, 1), u"1"_qs);
}

void PrintRunTest::programFolder_endingInSlash()
{
    Run run;
    // The folder now ends in a slash, and the path in the log must still hold just one before the
    // file name.
    run.host.programFolder = run.dir.path() + u'/';
    run(1, 4);
    QCOMPARE(run.log.value(1), u"Open "_qs + run.dir.path() + u"/Tavlo.xls"_qs);
    QCOMPARE(run.preview.shown(), 1);
}
