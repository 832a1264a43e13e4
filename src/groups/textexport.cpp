// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "textexport.h"

#include "host.h"
#include "namecleaner.h"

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

void CopyTableAsText(Host& host, const QString& caption, const QStringList& headings, const GroupTable& table)
{
    WaitCursor wait(host);
    const QString text = TableText(caption, headings, table);
    host.ClipboardClear();
    host.ClipboardSetText(text);
}
