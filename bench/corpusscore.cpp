// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT

// Scores the member file reader and the paste on a corpus of files and chat texts as clubs have them:
// how many members or participants came out right, wrong and missed. A measurement, not a test: it
// exits 0 whatever the figures (2 only when no folder is given).
//
// Usage: tavlo_corpus_score FOLDER
//
// The folder holds:
//   NAME                  a member file, bytes as on disk, with NAME.expected beside it;
//   NAME.paste            clipboard text (UTF-8), with NAME.paste.expected: the participants it should add;
//   NAME.paste.absent     optional: the lines the report should list as absent;
//   NAME.paste.ambiguous  optional: the lines the report should list as naming several members;
//   chat.members          the registered members for the pastes, one a line as stored;
//   PREFIX.members.csv    a member file (with readings) for the pastes named PREFIX-….
// The side files are UTF-8, one entry a line exactly as meant (a CR before the line end is dropped,
// empty lines are skipped). A name given that is expected counts right, one that is not expected (or
// that comes a second time) wrong, an expected one not given missed.

#include "fakehost.h"
#include "memberfile.h"
#include "namecleaner.h"
#include "namelist.h"
#include "paste.h"
#include "roster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList readEntries(const QString& path)
{
    QStringList entries;
    for (QString line : QString::fromUtf8(readBytes(path)).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            entries.append(line);
    }
    return entries;
}

// A name as printed: compatibility ideographs, which look like their unified forms, carry their code
// point, and tabs show.
QString shown(const QString& name)
{
    QString text;
    for (const char32_t c : name.toUcs4()) {
        if (c == u'\t') {
            text += QStringLiteral("\\t");
            continue;
        }
        text += QString::fromUcs4(&c, 1);
        if ((c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F))
            text += QStringLiteral("<U+%1>").arg(QString::number(uint(c), 16).toUpper());
    }
    return text;
}

struct Score
{
    int right = 0;
    int wrong = 0;
    int missed = 0;
    QStringList wrongNames;
    QStringList missedNames;

    Score& operator+=(const Score& other)
    {
        right += other.right;
        wrong += other.wrong;
        missed += other.missed;
        return *this;
    }
};

Score score(const QStringList& given, const QStringList& expected)
{
    const QSet<QString> wanted(expected.begin(), expected.end());
    QSet<QString> found;
    Score result;
    for (const QString& name : given) {
        if (wanted.contains(name) && !found.contains(name)) {
            found.insert(name);
            ++result.right;
        } else {
            ++result.wrong;
            result.wrongNames.append(shown(name));
        }
    }
    QSet<QString> counted;
    for (const QString& name : expected) {
        if (found.contains(name) || counted.contains(name))
            continue;
        counted.insert(name);
        ++result.missed;
        result.missedNames.append(shown(name));
    }
    return result;
}

QString figures(const Score& s)
{
    return QStringLiteral("right %1  wrong %2  missed %3").arg(s.right).arg(s.wrong).arg(s.missed);
}

QString details(const Score& s)
{
    QString text;
    if (!s.wrongNames.isEmpty())
        text += QStringLiteral("  | wrong: ") + s.wrongNames.join(QStringLiteral(", "));
    if (!s.missedNames.isEmpty())
        text += QStringLiteral("  | missed: ") + s.missedNames.join(QStringLiteral(", "));
    return text;
}

// A report line that shows one of the pasted lines, whole or shortened with an ellipsis.
bool showsPastedLine(const QString& reportLine, const QStringList& pasted)
{
    const QString shortened = reportLine.endsWith(u'…') ? reportLine.chopped(1).trimmed() : QString();
    return std::any_of(pasted.begin(), pasted.end(), [&](const QString& line) {
        return reportLine.contains(line) || (!shortened.isEmpty() && line.contains(shortened));
    });
}

// How many of lines the paste's report lists in the part whose heading holds keyword. A heading is a
// report line that names a part (登録されていない, 複数, 欠席) and is not a pasted line; the lines under
// it belong to that part.
int listedUnder(const QList<FakeHost::Prompt>& messages, const QStringList& pasted, const QString& keyword,
                const QStringList& lines)
{
    static const QStringList parts{QStringLiteral("登録されていない"), QStringLiteral("複数"), QStringLiteral("欠席")};
    QSet<QString> listed;
    for (const FakeHost::Prompt& message : messages) {
        bool inPart = false;
        for (const QString& reportLine : message.text.split(u'\n')) {
            if (showsPastedLine(reportLine, pasted)) {
                if (inPart) {
                    for (const QString& line : lines) {
                        if (reportLine.contains(line))
                            listed.insert(line);
                    }
                }
                continue;
            }
            if (std::any_of(parts.begin(), parts.end(), [&](const QString& part) { return reportLine.contains(part); }))
                inPart = reportLine.contains(keyword);
        }
    }
    return int(listed.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2 || !QDir(args.at(1)).exists()) {
        out << "usage: tavlo_corpus_score FOLDER (a folder of member files, pastes and their .expected files)\n";
        return 2;
    }
    const QDir dir(args.at(1));
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
    const QStringList sideSuffixes{QStringLiteral(".expected"), QStringLiteral(".absent"), QStringLiteral(".ambiguous"),
                                   QStringLiteral(".paste"), QStringLiteral(".members")};

    out << "member files\n";
    Score filesTotal;
    int fileCount = 0;
    for (const QString& entry : entries) {
        if (std::any_of(sideSuffixes.begin(), sideSuffixes.end(), [&](const QString& s) { return entry.endsWith(s); }))
            continue;
        if (!entries.contains(entry + QStringLiteral(".expected"))) {
            out << "  " << entry << ": no .expected file, not scored\n";
            continue;
        }
        FakeHost host;
        const QString path = dir.absoluteFilePath(entry);
        host.files.insert(path, readBytes(path));
        NameList members(NameList::Order::Sorted);
        ReadMemberFile(host, members, path);
        const Score s = score(members.names(), readEntries(path + QStringLiteral(".expected")));
        filesTotal += s;
        ++fileCount;
        out << "  " << entry << ": " << figures(s);
        if (!host.messages().isEmpty())
            out << "  messages " << host.messages().size();
        out << details(s) << '\n';
    }
    out << "  total over " << fileCount << " files: " << figures(filesTotal) << "\n\n";

    const QStringList chatMembers = readEntries(dir.absoluteFilePath(QStringLiteral("chat.members")));
    out << "pastes (members from chat.members, or from PREFIX.members.csv for a paste named PREFIX-…)\n";
    out << "  each read three ways: the review taken as proposed (Enter), the candidates that are expected\n"
           "  ticked, and the same paste again with what that review taught\n";
    Score proposedTotal;
    Score tickedTotal;
    Score againTotal;
    int pasteCount = 0;
    int lineCount = 0;
    int reviewedAgain = 0;
    int absentListed = 0, absentExpected = 0, ambiguousListed = 0, ambiguousExpected = 0;
    for (const QString& entry : entries) {
        if (!entry.endsWith(QStringLiteral(".paste")))
            continue;
        const QString path = dir.absoluteFilePath(entry);
        if (!entries.contains(entry + QStringLiteral(".expected"))) {
            out << "  " << entry << ": no .expected file, not scored\n";
            continue;
        }
        const QString membersFile = dir.absoluteFilePath(entry.section(u'-', 0, 0) + QStringLiteral(".members.csv"));
        const QStringList expected = readEntries(path + QStringLiteral(".expected"));
        const QSet<QString> wanted(expected.begin(), expected.end());
        const auto fill = [&](Roster& roster) {
            if (QFile::exists(membersFile)) {
                FakeHost files;
                files.files.insert(membersFile, readBytes(membersFile));
                ReadMemberFile(files, roster.lstMen(), membersFile);
            } else {
                roster.lstMen().appendAll(chatMembers);
            }
        };
        const QString text = QString::fromUtf8(readBytes(path));
        // The paste with a review: as proposed, or with every choice that is expected ticked.
        const auto run = [&](bool tick, const PasteForms& forms, bool* reviewed, QList<FakeHost::Prompt>* messages) {
            FakeHost host;
            host.clipboard = text;
            Roster roster;
            fill(roster);
            const auto learned = PasteParticipants(host, roster, forms, [&](PasteReading& reading) {
                if (reviewed)
                    *reviewed = true;
                for (PasteItem& item : reading.items) {
                    if (!tick || item.chosen >= 0 || item.kind == PasteItem::Kind::Absent)
                        continue;
                    for (qsizetype c = 0; c < item.choices.size(); ++c) {
                        if (wanted.contains(item.choices.at(c)) && !roster.lstPlay().contains(item.choices.at(c))) {
                            item.chosen = int(c);
                            break;
                        }
                    }
                }
                return true;
            });
            if (messages)
                *messages = host.messages();
            return std::pair{roster.lstPlay().names(), learned};
        };
        QList<FakeHost::Prompt> messages;
        const auto proposed = run(false, {}, nullptr, &messages);
        const auto ticked = run(true, {}, nullptr, nullptr);
        PasteForms forms;
        for (const auto& [written, member] : ticked.second)
            forms.insert(PersonKey(written), member);
        bool reviewed = false;
        const auto again = run(false, forms, &reviewed, nullptr);
        const Score s = score(proposed.first, expected);
        const Score t = score(ticked.first, expected);
        const Score a = score(again.first, expected);
        proposedTotal += s;
        tickedTotal += t;
        againTotal += a;
        reviewedAgain += reviewed ? 1 : 0;
        ++pasteCount;
        const QStringList pasted = readEntries(path);
        lineCount += int(pasted.size());
        out << "  " << entry << " (" << pasted.size() << " lines)\n    as proposed: " << figures(s) << details(s)
            << "\n    ticked:      " << figures(t) << details(t) << "\n    again:       " << figures(a)
            << (reviewed ? "  (asked again)" : "  (not asked)") << details(a);
        // Without a review, the report lists the absent and the unsure lines.
        const QStringList absent = readEntries(path + QStringLiteral(".absent"));
        if (!absent.isEmpty() || QFile::exists(path + QStringLiteral(".ambiguous"))) {
            FakeHost host;
            host.clipboard = text;
            Roster roster;
            fill(roster);
            PasteParticipants(host, roster);
            messages = host.messages();
        }
        if (!absent.isEmpty()) {
            const int listed = listedUnder(messages, pasted, QStringLiteral("欠席"), absent);
            out << "\n    absent listed " << listed << '/' << absent.size();
            absentListed += listed;
            absentExpected += int(absent.size());
        }
        const QStringList ambiguous = readEntries(path + QStringLiteral(".ambiguous"));
        if (!ambiguous.isEmpty()) {
            const int listed = listedUnder(messages, pasted, QStringLiteral("複数"), ambiguous);
            out << "  ambiguous listed " << listed << '/' << ambiguous.size();
            ambiguousListed += listed;
            ambiguousExpected += int(ambiguous.size());
        }
        out << '\n';
    }
    const auto found = [](const Score& s) {
        const int coming = s.right + s.missed;
        return QString::number(coming == 0 ? 0.0 : 100.0 * s.right / coming, 'f', 1) + u'%';
    };
    out << "  total over " << pasteCount << " pastes, " << lineCount
        << " lines:\n    as proposed: " << figures(proposedTotal) << "  found " << found(proposedTotal)
        << "\n    ticked:      " << figures(tickedTotal) << "  found " << found(tickedTotal)
        << "\n    again:       " << figures(againTotal) << "  found " << found(againTotal) << "  asked again "
        << reviewedAgain << '/' << pasteCount << "\n    absent listed " << absentListed << '/' << absentExpected
        << "  ambiguous listed " << ambiguousListed << '/' << ambiguousExpected << '\n';
    return 0;
}
