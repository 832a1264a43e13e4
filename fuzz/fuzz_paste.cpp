// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namecleaner.h"
#include "namelist.h"
#include "paste.h"
#include "plainalgorithms.h"
#include "quiethost.h"
#include "roster.h"
#include "separator.h"
#include "textinput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool saysAbsent(const QString& line)
{
    return line.contains(QStringLiteral("欠席")) || line.contains(QStringLiteral("不参加")) ||
           line.contains(QStringLiteral("休み"));
}

} // namespace

// Input: member names, one per line, then a NUL, then the clipboard text. Line by line, a member that
// the plain matcher names is named alike (or, where its whole-line try names one, several members
// may be read instead); a line it names nobody in is named only by a later rule, and never with a
// name that runs on into a kanji or a Latin letter. The judged reading that the paste now goes by is
// well formed and adds only members, each once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QChar(0));
    if (split < 0)
        return 0;
    Roster roster;
    // A name of spaces alone never becomes a member.
    for (const QString& name : input.left(split).split(u'\n', Qt::SkipEmptyParts)) {
        if (!PersonKey(name).isEmpty())
            AddIfAbsent(roster.lstMen(), name);
    }
    const NameList& men = roster.lstMen();
    const QStringList members = men.names();
    const QString clipboard = input.mid(split + 1);
    const QString sep = PasteSeparator(clipboard);
    check(sep == GetSepStr_(ComposeName(clipboard)));

    NameList scratch(NameList::Order::Insertion);
    PasteMatcher matcher(men, scratch);
    qsizetype at = 0;
    while (at < clipboard.size()) {
        const QStringView pasted = NextLine(clipboard, at);
        const QString line = ComposeName(pasted);
        bool byWholeLine = false;
        const qsizetype plain = plainPasteLine(members, pasted.toString(), sep, &byWholeLine);
        const PastedLine read = matcher.ProcessLine(pasted, sep);
        QStringList names;
        for (const int member : read.members)
            names << men.at(member);
        using Outcome = PastedLine::Outcome;
        using Rule = PastedLine::Rule;
        if (saysAbsent(line)) {
            check(read.outcome == Outcome::Unnamed || read.outcome == Outcome::Absent);
            if (plain >= 0 && !byWholeLine)
                check(read.outcome == Outcome::Absent && read.rule == Rule::Field &&
                      names == QStringList{members.at(plain)});
        } else if (plain >= 0 && read.rule == Rule::Several) {
            check(byWholeLine && plainSeveralNamed(line, names));
        } else if (plain >= 0) {
            check(read.outcome == Outcome::Named && names == QStringList{members.at(plain)});
            check(read.rule == (byWholeLine ? Rule::WholeLine : Rule::Field));
        } else {
            check(read.rule != Rule::Field && read.rule != Rule::WholeLine);
        }
        // No rule outside the fields names someone whose name runs on into another's.
        if (read.outcome == Outcome::Named) {
            switch (read.rule) {
            case Rule::Field:
                break;
            case Rule::Several:
                check(plainSeveralNamed(line, names));
                break;
            case Rule::WholeLine:
            case Rule::SpacesAside:
                check(names.size() == 1 && plainNamedApart(line, names.first()));
                break;
            case Rule::FamilyName:
                check(names.size() == 1 && plainFamilyNamed(line, names.first()) &&
                      !plainNameRunsOn(line, names.first()));
                break;
            case Rule::None:
                check(false);
            }
        } else if (read.outcome == Outcome::Unnamed) {
            check(read.members.empty());
        } else if (read.outcome == Outcome::Ambiguous) {
            check(read.rule == Rule::FamilyName && names.size() > 1);
            for (const QString& name : names)
                check(plainFamilyNamed(line, name));
        }
    }

    // The judged reading: every item well formed, only members offered, and the paste adds the
    // certain ones, each person once, and nobody the list does not hold.
    const PasteReading reading = ReadPaste(men, roster.lstPlay(), clipboard);
    for (const PasteItem& item : reading.items) {
        check(item.line >= 0 && item.line < reading.lines.size());
        check(item.chosen >= -1 && item.chosen < item.choices.size());
        check((item.chosen == 0) == (item.kind == PasteItem::Kind::Add));
        check(item.kind != PasteItem::Kind::Add || item.choices.size() == 1);
        check(item.kind != PasteItem::Kind::NotFound || item.choices.size() <= 3);
        for (const QString& choice : item.choices)
            check(men.contains(choice));
    }
    QuietHost host;
    host.clipboard = clipboard;
    PasteParticipants(host, roster);
    const QStringList added = roster.lstPlay().names();
    check(added == reading.chosenMembers());
    return 0;
}
