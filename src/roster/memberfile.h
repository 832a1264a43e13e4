// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

class Host;
class NameList;

// How a member file was read: the shape its lines were taken in and the choices the reading made,
// each with how often it applied and its first example, in the order they are told.
struct MemberFileReading
{
    enum class Shape
    {
        FirstField,   // the text before the first separator of each line
        NumberColumn, // the first name after a number column
        WholeLines,   // each line one name, family and given name apart by a half-width space
        Header        // the column a header line names
    };
    enum class Note
    {
        Header,                // the header line
        TitleLines,            // lines above the header, skipped
        NumberSetAside,        // a number column or a numbering (`1.` `①` `(1)`) before the name
        FirstWordOnly,         // spaced lines of which only the first word is the name
        WholeLine,             // lines of three or more words in a file of names, each read whole
        AnnotationSetAside,    // a note in brackets after the name (`(見学)`)
        TrailingWordsSetAside, // words with digits or a status after the name of an odd line
        NamesakesApart,        // members of one family name kept as different people
        SamePersonAgain,       // lines that name a member already read
        TooLong,               // lines whose name is longer than a name can be, skipped
        NoName,                // lines of a header file with nothing under the name heading
        Undecodable,           // names holding a character the file's encoding could not give
        QuestionMark           // names holding `?`, what an export writes for a character it cannot hold
    };
    struct Noted
    {
        Note note;
        int count = 0;
        QString example;
    };

    QString path;
    Shape shape = Shape::FirstField;
    // The user was asked how to read the file (this time, not from a kept answer).
    bool asked = false;
    QList<Noted> notes;

    // The entry of one note, or nothing when the reading did not make that choice.
    const Noted* find(Note note) const;
};

// Replaces the members with the names of a member file: one member per line, the text before the
// line's first separator (decided by the first line) unless the file plainly says otherwise. A
// failure is shown as an error message; the members read before it stay. When a small spaced file
// reads plausibly both as whole names and as first words, the user is asked once for that path.
MemberFileReading ReadMemberFile(Host& host, NameList& members, const QString& path);

// Which of a reading's notes are told.
enum class MemberFileNotes
{
    All,   // after the user asked for the file
    Losses // at start-up: only what may have left a member out or misspelt
};

// Tells the reading's choices in one information message naming the file; nothing when it made none.
void TellMemberFileReading(Host& host, const MemberFileReading& reading, MemberFileNotes which = MemberFileNotes::All);
