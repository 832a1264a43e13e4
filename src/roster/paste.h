// Tavlo — draws the day's groupings of a competition.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class Host;
class NameList;
class Roster;

// Picks members out of pasted text: each field is searched for the first member, in member order,
// whose name occurs in it. The members it picks join the participants at finish(), in the order
// they were picked, each once. The member list must not change while a matcher is in use.
class PasteMatcher
{
public:
    PasteMatcher(const NameList& members, NameList& participants);
    ~PasteMatcher();
    PasteMatcher(const PasteMatcher&) = delete;
    PasteMatcher& operator=(const PasteMatcher&) = delete;

    // Picks the member named by the first field of line that names any.
    void ProcessLine(QStringView line, QStringView sep);
    // Picks the first member whose name occurs in field; true when one does.
    bool MatchField(QStringView field);
    // Adds the picked members that are not yet participants; raises ListFullError (keeping those
    // that fitted) when the participant list is full.
    void finish();

private:
    class Automaton;
    const NameList& m_members;
    NameList& m_participants;
    std::unique_ptr<Automaton> m_automaton;
    std::vector<bool> m_picked; // by member index
    std::vector<int> m_pending; // member indexes in the order picked
};

// Adds the registered members that the clipboard's text names to the participants.
void PasteParticipants(Host& host, Roster& roster);
