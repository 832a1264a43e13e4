// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seathtml.h"

#include "seatsnapshot.h"

#include <QFile>

#include <algorithm>

namespace {

const QString Letters = QStringLiteral("ABCD");

QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/seatpage/") + name);
    // Built into the program: a resource that does not open is a build fault, not a user's.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("seat page resource %s is missing", qPrintable(name));
    return file.readAll();
}

// The page's template cut at its @@name@@ places: text, name, text, name, ..., text.
const QStringList& pageParts()
{
    static const QStringList parts =
        QString::fromUtf8(resource(QStringLiteral("page.html"))).split(QStringLiteral("@@"));
    return parts;
}

QString placeLetter(qsizetype place)
{
    return place < Letters.size() ? QString(Letters.at(place)) : QString::number(place + 1);
}

QString roundTitle(const SeatRound& round)
{
    return round.title.isEmpty() ? QString() : QStringLiteral("（%1）").arg(HtmlText(round.title));
}

// The others at a person's table, in seat order.
QString tablemates(const GroupRow& group, qsizetype self)
{
    QStringList others;
    for (qsizetype p = 0; p < group.places.size(); ++p) {
        if (p != self && !group.places.at(p).isEmpty())
            others.append(HtmlText(group.places.at(p)));
    }
    return others.isEmpty() ? QStringLiteral("ほかにいません") : others.join(QStringLiteral("、"));
}

QString whereText(const SeatSnapshot& snapshot, const SeatPlace& at)
{
    const GroupRow& group = snapshot.rounds().at(at.round).groups.at(at.group);
    return QStringLiteral("<span class=\"g\">%1</span>組<span class=\"p\">%2</span>番")
        .arg(HtmlText(group.number), placeLetter(at.place));
}

QString matchHtml(const SeatSnapshot& snapshot, const SeatMatch& match)
{
    QString html = QStringLiteral("<article class=\"seat\"><h2 class=\"who\">") + HtmlText(match.name);
    if (!match.reading.isEmpty())
        html += QStringLiteral("<span class=\"yomi\">") + HtmlText(match.reading) + QStringLiteral("</span>");
    html += QStringLiteral("</h2>");
    const auto now = std::find_if(match.places.cbegin(), match.places.cend(),
                                  [&](const SeatPlace& at) { return at.round == snapshot.current(); });
    if (now != match.places.cend()) {
        const GroupRow& group = snapshot.currentRound().groups.at(now->group);
        html += QStringLiteral("<p class=\"where\"><a href=\"#g%1\">%2</a></p><p class=\"mates\">同じ組：%3</p>")
                    .arg(now->group + 1)
                    .arg(whereText(snapshot, *now), tablemates(group, now->place));
    } else {
        html += QStringLiteral("<p class=\"where\">この回は出番がありません</p>");
    }
    if (snapshot.rounds().size() > 1) {
        html += QStringLiteral("<ol class=\"rounds\">");
        for (const SeatPlace& at : match.places) {
            const GroupRow& group = snapshot.rounds().at(at.round).groups.at(at.group);
            const bool current = at.round == snapshot.current();
            html += QStringLiteral("<li%1>%2　%3組 %4番%5</li>")
                        .arg(current ? QStringLiteral(" class=\"now\"") : QString(),
                             HtmlText(snapshot.rounds().at(at.round).title), HtmlText(group.number),
                             placeLetter(at.place), current ? QStringLiteral("（いま）") : QString());
        }
        html += QStringLiteral("</ol>");
    }
    return html + QStringLiteral("</article>");
}

QString foundSection(const SeatSnapshot& snapshot, const QString& query)
{
    const QString text = query.left(SeatQueryLength);
    QString html = QStringLiteral("<section id=\"found\" aria-live=\"polite\">");
    if (text.trimmed().isEmpty()) {
        html += QStringLiteral("<p class=\"hint\">名前か よみ の一部を入力すると、組と席が出ます。</p>");
        return html + QStringLiteral("</section>");
    }
    const SeatFound found = snapshot.find(text, SeatMatchesShown);
    if (found.total == 0) {
        html += QStringLiteral("<p class=\"hint\">「%1」に当たる人はいません。名前か よみ を確かめてください。</p>")
                    .arg(HtmlText(text));
    }
    for (const SeatMatch& match : found.matches)
        html += matchHtml(snapshot, match);
    if (found.total > found.matches.size()) {
        html += QStringLiteral("<p class=\"hint\">ほかに %1 人います。もう少し詳しく入力してください。</p>")
                    .arg(found.total - found.matches.size());
    }
    return html + QStringLiteral("</section>");
}

QString headSection(const SeatSnapshot& snapshot)
{
    const SeatRound& round = snapshot.currentRound();
    return QStringLiteral("<header id=\"head\"><h1>席の案内</h1><p>%1%2　%3人・%4組</p></header>")
        .arg(HtmlText(snapshot.caption()), roundTitle(round), QString::number(snapshot.peopleCount()),
             QString::number(round.groups.size()));
}

QString tableSection(const SeatSnapshot& snapshot)
{
    const SeatRound& round = snapshot.currentRound();
    QString html;
    html.reserve(64 + round.groups.size() * 160);
    html += QStringLiteral("<section id=\"table\"><h2>組合せ%1</h2><ol class=\"groups\">").arg(roundTitle(round));
    for (qsizetype g = 0; g < round.groups.size(); ++g) {
        const GroupRow& group = round.groups.at(g);
        html += QStringLiteral("<li class=\"group\" id=\"g%1\"><h3>%2組</h3><ol class=\"places\">")
                    .arg(g + 1)
                    .arg(HtmlText(group.number));
        for (qsizetype p = 0; p < group.places.size(); ++p) {
            const QString& name = group.places.at(p);
            html += name.isEmpty() ? QStringLiteral("<li class=\"empty\"><b>%1</b>空き</li>").arg(placeLetter(p))
                                   : QStringLiteral("<li><b>%1</b>%2</li>").arg(placeLetter(p), HtmlText(name));
        }
        html += QStringLiteral("</ol></li>");
    }
    return html + QStringLiteral("</ol></section>");
}

} // namespace

QString HtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray SeatPageHtml(const SeatSnapshot& snapshot, const QString& query, const QString& version)
{
    const QStringList& parts = pageParts();
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2 == 0) {
            html += parts.at(i);
            continue;
        }
        const QString& slot = parts.at(i);
        if (slot == u"head")
            html += headSection(snapshot);
        else if (slot == u"query")
            html += HtmlText(query.left(SeatQueryLength));
        else if (slot == u"found")
            html += foundSection(snapshot, query);
        else if (slot == u"table")
            html += tableSection(snapshot);
        else if (slot == u"version")
            html += HtmlText(version);
    }
    return html.toUtf8();
}

QByteArray SeatFoundHtml(const SeatSnapshot& snapshot, const QString& query)
{
    return (QStringLiteral("<!doctype html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>席の案内</title>"
                           "</head><body>") +
            foundSection(snapshot, query) + QStringLiteral("</body></html>"))
        .toUtf8();
}

QByteArray SeatPageStyle()
{
    static const QByteArray style = resource(QStringLiteral("page.css"));
    return style;
}

QByteArray SeatPageScript()
{
    static const QByteArray script = resource(QStringLiteral("page.js"));
    return script;
}
