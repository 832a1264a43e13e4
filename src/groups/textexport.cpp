// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "textexport.h"

#include "host.h"
#include "namecleaner.h"
#include "planevent.h"

namespace {

const QString Crlf = QStringLiteral("\r\n");

} // namespace

QString TableText(const QString& caption, const QStringList& headings, const GroupTable& table)
{
    QString text;
    text.reserve(64 + table.size() * 48);
    text += caption + Crlf + Crlf;
    text += headings.join(u'\t') + Crlf + Crlf;
    for (const GroupRow& row : table) {
        text += row.number;
        for (const QString& place : row.places) {
            text += u'\t';
            // Spaces at either end of a name are typing noise; an ideographic space inside it stays.
            text += TrimSpaces(place);
        }
        text += Crlf;
    }
    return text;
}

QString PlanText(const QString& caption, const QStringList& headings, const QList<GroupTable>& rounds)
{
    QString text = caption + Crlf + Crlf;
    for (qsizetype round = 0; round < rounds.size(); ++round) {
        if (round > 0)
            text += Crlf;
        text += TableText(RoundCaption(int(round)), headings, rounds.at(round));
    }
    return text;
}

void CopyText(Host& host, const QString& text)
{
    WaitCursor wait(host);
    host.ClipboardClear();
    host.ClipboardSetText(text);
}

void CopyTableAsText(Host& host, const QString& caption, const QStringList& headings, const GroupTable& table)
{
    CopyText(host, TableText(caption, headings, table));
}
