// Tavlo — draws the day's groupings of a competition.
#include "textexport.h"

#include "host.h"

namespace {

const QString Crlf = QStringLiteral("\r\n");

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// Spaces at either end of a name are typing noise; an ideographic space inside it separates the
// family name from the given name and stays.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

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
            text += trimmed(place);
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
