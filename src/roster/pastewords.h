// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

// The words of pasted replies as the paste reads them: honorifics, attendance, the punctuation
// between names, announcements, quotations and chat-history exports.

// The length of the honorific (さん, 様, です …) that starts at at, or 0.
qsizetype HonorificAt(QStringView text, qsizetype at);
// A word of a reply about coming or being absent starts at at.
bool StartsReplyWord(QStringView text, qsizetype at);

enum class Attendance
{
    Unsaid,
    Coming,
    Absent
};
// What a reply says, the last word of attendance deciding: 休みの予定でしたが参加します comes. An absence
// word inside another word (昼休み, 休み明け) or turned round (欠席しません) is none.
Attendance AttendanceIn(QStringView text);
bool SaysAttendance(QStringView text);

bool IsClauseEnd(QChar c);
bool IsBracket(QChar c);
// Where the word that starts at from ends: at a space or punctuation.
qsizetype EndOfWord(QStringView text, qsizetype from);
// Between the names of people who reply together: 鈴木さんと佐藤さん、田中も.
bool IsJoiner(QStringView gap);
// A message to everyone that asks for replies: the names in it (its sender's sign-off) are no reply.
bool IsAnnouncement(QStringView text);
// The text with its quotations (「…」『…』) blanked out, when something stands outside them.
QString WithoutQuotes(QStringView text);
// The written name that starts at from: words up to punctuation, a bracket, an honorific or a reply.
QStringView NameSpan(QStringView text, qsizetype from);
// The text without the reply or honorific that ends it: 鈴木です → 鈴木.
QStringView WithoutTail(QStringView text);
// A line of a chat-history export, `10:02⇥sender⇥message`, split.
bool SplitExportLine(QStringView line, QStringView& sender, QStringView& message);
// Most of the text's first lines are such lines.
bool IsExport(QStringView pasted);
// The line cut to the longest name, with an ellipsis.
QString ShortenedLine(QStringView line);
// Nothing but spaces, separators and invisible characters.
bool IsBlankLine(QStringView line);
