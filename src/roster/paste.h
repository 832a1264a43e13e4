// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "pastereading.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class Host;
class NameList;
class NameTrie;
class Roster;

// What one pasted line came to.
struct PastedLine
{
    enum class Outcome
    {
        Unnamed,
        Named,     // its members are picked
        Ambiguous, // a family name that several members share: nobody is picked
        Absent     // it names someone and says they are absent: nobody is picked
    };
    // Which rule named the line's members.
    enum class Rule
    {
        None,
        Field,       // a field of the line, as the fields have always been read
        WholeLine,   // the whole line with spaces of either width alike
        Several,     // the line is several members' names, spaces aside
        SpacesAside, // a member's name inside the line, spaces aside
        FamilyName   // a family name alone, followed by an honorific, punctuation, a space or the end
    };
    Outcome outcome = Outcome::Unnamed;
    Rule rule = Rule::None;
    // Member indexes: those picked (Named), those the line names (Absent), or the members who share
    // the family name (Ambiguous), in member order there.
    std::vector<int> members;
};

// Picks members out of pasted text. The first field that names a member decides: a field names
// the member whose name equals it, trimmed of ASCII and full-width spaces; otherwise, of the members
// whose names occur in it, one whose name lies inside another's gives way to that one, and member
// order decides among the rest. A line in which no field names anyone is read as several members'
// names (separated by 、 , ， ・ / or spaces), else tried whole with spaces of either width alike,
// else with every space set aside, else by a family name alone (after no kanji or Latin letter, and
// before an honorific, punctuation, a space or the end) that only one member has; several members
// sharing it make the line ambiguous. Outside the fields, a name followed by a kanji or a Latin
// letter is part of someone else's name and names nobody. A line that says
// 欠席, 不参加 or 休み adds nobody. The members it picks join the participants at finish(), in the
// order they were picked, each person once. The member list must not change while a matcher is in use.
class PasteMatcher
{
public:
    PasteMatcher(const NameList& members, NameList& participants);
    ~PasteMatcher();
    PasteMatcher(const PasteMatcher&) = delete;
    PasteMatcher& operator=(const PasteMatcher&) = delete;

    // Reads one line as pasted (composed here; a long run of combining marks names nobody) and
    // picks the members it names.
    PastedLine ProcessLine(QStringView line, QStringView sep);
    // Adds the picked members who are not yet participants; raises ListFullError (keeping those
    // that fitted) when the participant list is full.
    void finish();

private:
    int fieldMember(QStringView line, QStringView sep) const;
    bool several(QStringView line, PastedLine& result);
    bool wholeLine(QStringView line, PastedLine& result);
    bool spacesAside(QStringView line, PastedLine& result);
    bool familyName(QStringView line, PastedLine& result);
    const QStringList& personKeys();
    void stripSpaces(QStringView line);
    bool runsOnSomewhere(QStringView line, int member);
    void pick(int member);

    const NameList& m_members;
    NameList& m_participants;
    std::unique_ptr<NameTrie> m_automaton;
    // Built when a line first needs them: the names with full-width spaces as ASCII ones, the names
    // without spaces (and those as a lookup, for several names on a line), and the family names.
    std::unique_ptr<NameTrie> m_folded;
    QStringList m_personKeys; // by member index
    std::unique_ptr<NameTrie> m_stripped;
    QHash<QString, int> m_keys; // person key → lowest member index
    qsizetype m_longestKey = -1;
    std::unique_ptr<NameTrie> m_families;
    std::vector<std::vector<int>> m_familyMembers; // by family, in member order
    QString m_line;                                // the line being read, when composing changed it
    QString m_work;                                // the same with absence words blanked out
    QString m_scratch;                             // the same folded or without spaces
    std::vector<qsizetype> m_positions;            // where each character of m_scratch stands in m_work
    // Kept from line to line for reading several names: the words, the fewest names that the words
    // up to each make, and how the last of those names was made.
    struct Word
    {
        QStringView text;
        bool afterBreak; // a name break stands before it
    };
    std::vector<Word> m_words;
    std::vector<int> m_fewest;
    std::vector<std::pair<std::size_t, int>> m_step;
    QString m_key;
    std::vector<bool> m_picked; // by member index
    std::vector<int> m_pending; // member indexes in the order picked
};

// How many lines of each kind the paste's report shows.
constexpr qsizetype UnnamedShown = 10;
// How many candidates the report shows for a name that fits several members.
constexpr qsizetype CandidatesShown = 5;
// The report of count pasted lines that named nobody, showing the first UnnamedShown of them.
QString UnnamedLinesMessage(const QStringList& firstLines, qsizetype count);

// The paste's one message: the lines that named nobody, those whose name fits several members (with
// the members), and those that report an absence, each kind with its count and its first lines.
class PasteReport
{
public:
    // Lines of nothing but spaces and separators are left out.
    void addUnnamed(QStringView line);
    // more: how many candidates there are beyond those given.
    void addAmbiguous(QStringView line, const QStringList& candidates, qsizetype more = 0);
    void addAbsent(QStringView line);
    bool isEmpty() const;
    QString message() const;

private:
    struct Kind
    {
        QStringList first;
        qsizetype count = 0;
    };
    Kind m_unnamed;
    Kind m_ambiguous;
    Kind m_absent;
};

// The separator of pasted text (GetSepStr_), found from the start of the text composed.
QString PasteSeparator(QStringView pasted);

// Reads pasted text line by line: every person each line names or could name, judged certain or not.
PasteReading ReadPaste(const NameList& members, const NameList& participants, QStringView pasted,
                       const PasteForms& forms = {});

// The review that a paste with an unsure line asks for: it may change the items' choices, and
// returns false to add nobody.
using PasteReview = std::function<bool(PasteReading&)>;

// Adds the registered members that the clipboard's text names to the participants. When every line
// is certain they are added and the lines that named nobody or said someone is absent are reported;
// otherwise review decides (without one, only the certain are added and the rest reported). Returns
// the written forms that the review taught (written → member), for the caller to keep.
QList<std::pair<QString, QString>> PasteParticipants(Host& host, Roster& roster, const PasteForms& forms = {},
                                                     const PasteReview& review = {});
