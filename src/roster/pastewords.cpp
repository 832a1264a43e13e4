// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pastewords.h"

#include "namechars.h"
#include "namecleaner.h"
#include "textinput.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

QStringView view(std::u16string_view text)
{
    return {text.data(), qsizetype(text.size())};
}

constexpr std::array<std::u16string_view, 14> Honorifics{u"さん", u"サン",   u"様",     u"さま", u"君",
                                                         u"くん", u"ちゃん", u"氏",     u"先生", u"です",
                                                         u"だよ", u"っす",   u"でーす", u"より"};

// Words and marks of a reply about coming.
constexpr std::array<std::u16string_view, 19> ComingWords{
    u"参加",   u"出席",         u"行きます", u"いきます", u"行けます", u"伺います", u"向かいます",
    u"来ます", u"遅れ",         u"遅刻",     u"途中",     u"早退",     u"見学",     u"よろしく",
    u"宜しく", u"お願いします", u"○",        u"〇",       u"◯"};
constexpr std::array<std::u16string_view, 15> AbsenceWords{
    u"欠席",       u"不参加",     u"お休み",   u"休み",       u"休みます",     u"×",   u"✕", u"✖", u"❌",
    u"行けません", u"いけません", u"行けない", u"来れません", u"来られません", u"無理"};
// After a word of coming, these turn it round: 参加できません.
constexpr std::array<std::u16string_view, 8> Negations{u"できません", u"できない", u"出来ません", u"出来ない",
                                                       u"しません",   u"しない",   u"不可",       u"無理"};

// The first unit is compared before the rest: most places start no word at all.
bool followedBy(QStringView text, qsizetype at, const auto& words)
{
    if (at >= text.size())
        return false;
    const QStringView rest = text.sliced(at);
    const char16_t first = rest.front().unicode();
    return std::any_of(words.begin(), words.end(),
                       [&](std::u16string_view w) { return w.front() == first && rest.startsWith(view(w)); });
}

bool containsAny(QStringView text, const auto& words)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (followedBy(text, i, words))
            return true;
    }
    return false;
}

} // namespace

qsizetype HonorificAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    const QStringView rest = text.sliced(at);
    for (const std::u16string_view h : Honorifics) {
        if (h.front() == rest.front().unicode() && rest.startsWith(view(h)))
            return qsizetype(h.size());
    }
    return 0;
}

Attendance AttendanceIn(QStringView text)
{
    Attendance said = Attendance::Unsaid;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype step = 1;
        if (!followedBy(text, i, AbsenceWords) && !followedBy(text, i, ComingWords)) {
            ++i;
            continue;
        }
        for (const std::u16string_view w : AbsenceWords) {
            if (!text.sliced(i).startsWith(view(w)))
                continue;
            step = qsizetype(w.size());
            const qsizetype end = i + step;
            const bool rest = w == u"休み" || w == u"お休み" || w == u"休みます";
            if (rest && w != u"お休み" && i > 0 && IsHan(CodePointBefore(text, i)))
                break; // 昼休み, 夏休み
            if (rest && text.sliced(end).startsWith(u"明け"))
                break;
            if (followedBy(text, end,
                           std::array<std::u16string_view, 4>{u"しません", u"しない", u"はしません", u"はしない"}))
                said = Attendance::Coming;
            else
                said = Attendance::Absent;
            break;
        }
        if (step == 1) {
            for (const std::u16string_view w : ComingWords) {
                if (!text.sliced(i).startsWith(view(w)))
                    continue;
                step = qsizetype(w.size());
                qsizetype end = i + step;
                // 参加できません, 参加は出来ない, 出席しません
                if (end < text.size() && (text[end] == u'は' || text[end] == u'が'))
                    ++end;
                said = followedBy(text, end, Negations) ? Attendance::Absent : Attendance::Coming;
                break;
            }
        }
        i += step;
    }
    return said;
}

bool SaysAttendance(QStringView text)
{
    return AttendanceIn(text) != Attendance::Unsaid;
}

bool IsClauseEnd(QChar c)
{
    return c == u'。' || c == u'！' || c == u'!' || c == u'？' || c == u'?' || c == u'\n';
}

bool IsBracket(QChar c)
{
    return c == u'(' || c == u'（' || c == u'[' || c == u'［' || c == u'【' || c == u'〔' || c == u'<' || c == u'＜';
}

qsizetype EndOfWord(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !IsSpaceOrTab(text[end]) && !(text[end].isPunct() && text[end] != u'ー'))
        ++end;
    return end;
}

bool IsJoiner(QStringView gap)
{
    for (qsizetype i = 0; i < gap.size(); ++i) {
        const QChar c = gap[i];
        if (IsSpaceOrTab(c) || c == u'、' || c == u',' || c == u'，' || c == u'・' || c == u'/' || c == u'と' ||
            c == u'も' || c == u'&' || c == u'＆')
            continue;
        const qsizetype h = HonorificAt(gap, i);
        if (h > 0 && gap.sliced(i, h) != u"です") {
            i += h - 1;
            continue;
        }
        return false;
    }
    return true;
}

bool IsAnnouncement(QStringView text)
{
    static constexpr std::array<std::u16string_view, 10> Asks{
        u"ください", u"下さい", u"お知らせ",         u"募集",       u"締切",
        u"締め切り", u"〆切",   u"お願いいたします", u"返信お願い", u"連絡お願い"};
    static constexpr std::array<std::u16string_view, 10> Addressed{
        u"皆さん", u"皆様", u"みなさん", u"各位", u"参加者", u"出欠", u"できる方", u"の方は", u"返信", u"【"};
    return containsAny(text, Asks) && containsAny(text, Addressed);
}

QString WithoutQuotes(QStringView text)
{
    QString out = text.toString();
    bool blanked = false;
    for (qsizetype open = 0; open < out.size(); ++open) {
        const QChar c = out[open];
        if (c != u'「' && c != u'『')
            continue;
        const qsizetype close = out.indexOf(c == u'「' ? u'」' : u'』', open + 1);
        if (close < 0)
            break;
        std::fill(out.begin() + open, out.begin() + close + 1, QChar(u' '));
        blanked = true;
        open = close;
    }
    if (!blanked || IsBlankName(out))
        return text.toString();
    return out;
}

QStringView NameSpan(QStringView text, qsizetype from)
{
    qsizetype end = from;
    qsizetype lastWordEnd = from;
    while (end < text.size()) {
        const QChar c = text[end];
        if (IsSpaceOrTab(c)) {
            ++end;
            continue;
        }
        if ((c.isPunct() && c != u'ー' && c != u'・') || c.isSymbol() || HonorificAt(text, end) > 0 ||
            followedBy(text, end, ComingWords) || followedBy(text, end, AbsenceWords))
            break;
        end += c.isHighSurrogate() ? 2 : 1;
        lastWordEnd = std::min(end, text.size());
    }
    return TrimSpaces(text.sliced(from, lastWordEnd - from));
}

bool SplitExportLine(QStringView line, QStringView& sender, QStringView& message)
{
    // A time of one or two digits, a colon and two digits (and seconds), then a tab.
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    const auto digits = [&](qsizetype least, qsizetype most) {
        qsizetype n = 0;
        while (i < line.size() && n < most && line[i] >= u'0' && line[i] <= u'9') {
            ++i;
            ++n;
        }
        return n >= least;
    };
    if (!digits(1, 2) || i >= line.size() || line[i++] != u':' || !digits(2, 2))
        return false;
    if (i < line.size() && line[i] == u':' && (++i, !digits(2, 2)))
        return false;
    if (i >= line.size() || line[i] != u'\t')
        return false;
    const qsizetype from = i + 1;
    const qsizetype tab = line.indexOf(u'\t', from);
    if (tab < 0)
        return false;
    sender = TrimSpaces(line.sliced(from, tab - from));
    message = line.sliced(tab + 1);
    return !sender.isEmpty();
}

bool IsExport(QStringView pasted)
{
    qsizetype at = 0;
    int lines = 0;
    int exported = 0;
    while (at < pasted.size() && lines < 200) {
        const QStringView line = NextLine(pasted, at);
        if (TrimSpaces(line).isEmpty())
            continue;
        ++lines;
        QStringView sender;
        QStringView message;
        if (SplitExportLine(line, sender, message))
            ++exported;
    }
    return exported >= 2 && 2 * exported >= lines;
}

QString ShortenedLine(QStringView line)
{
    if (line.size() <= MaxNameLength)
        return line.toString();
    const qsizetype cut = line[MaxNameLength - 1].isHighSurrogate() ? MaxNameLength - 1 : MaxNameLength;
    return line.first(cut).toString() + u'…';
}

bool IsBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        return c.isSpace() || c == u',' || c == u':' || (c >= u'\u200b' && c <= u'\u200d') || c == u'\u2060' ||
               c == u'\ufeff';
    });
}

QStringView WithoutTail(QStringView text)
{
    text = TrimSpaces(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && (HonorificAt(text, i) > 0 || followedBy(text, i, ComingWords) ||
                      followedBy(text, i, AbsenceWords) || text[i].isPunct()))
            return TrimSpaces(text.first(i));
    }
    return text;
}

bool StartsReplyWord(QStringView text, qsizetype at)
{
    return followedBy(text, at, ComingWords) || followedBy(text, at, AbsenceWords);
}
