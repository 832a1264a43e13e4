// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class Host;
class NameList;
class Roster;

// Picks members out of pasted text, at most one a line: the first field that names a member decides.
// A field names the member whose name equals it, trimmed of ASCII and full-width spaces; otherwise,
// of the members whose names occur in it, one whose name lies inside another's gives way to that
// one, and member order decides among the rest. A line in which no field names anyone is tried
// again whole, with ASCII and full-width spaces taken as one character. Fields longer than a name
// can be are skipped. The members it picks join the participants at finish(), in the order they
// were picked, each once. The member list must not change while a matcher is in use.
class PasteMatcher
{
public:
    PasteMatcher(const NameList& members, NameList& participants);
    ~PasteMatcher();
    PasteMatcher(const PasteMatcher&) = delete;
    PasteMatcher& operator=(const PasteMatcher&) = delete;

    // Picks the member named by the first field of line that names any, else by the whole line with
    // spaces of either width alike; true when the line names a member.
    bool ProcessLine(QStringView line, QStringView sep);
    // Picks the member that field names; true when it names one.
    bool MatchField(QStringView field);
    // Adds the picked members that are not yet participants; raises ListFullError (keeping those
    // that fitted) when the participant list is full.
    void finish();

private:
    class Automaton;
    bool matchWhole(QStringView line);
    void pick(int member);

    const NameList& m_members;
    NameList& m_participants;
    std::unique_ptr<Automaton> m_automaton;
    std::unique_ptr<Automaton> m_folded; // the names with full-width spaces as ASCII ones, when needed
    QString m_line;                      // a line being folded
    std::vector<bool> m_picked;          // by member index
    std::vector<int> m_pending;          // member indexes in the order picked
};

// How many of the lines that named nobody the paste's report shows.
constexpr qsizetype UnnamedShown = 10;
// The report of count pasted lines that named nobody, showing the first UnnamedShown of them.
QString UnnamedLinesMessage(const QStringList& firstLines, qsizetype count);

// Adds the registered members that the clipboard's text (taken to NFC) names to the participants, and
// reports the non-empty lines that named nobody.
void PasteParticipants(Host& host, Roster& roster);
