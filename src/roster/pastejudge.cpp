// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pastejudge.h"

#include "namechars.h"
#include "namecleaner.h"
#include "namelist.h"
#include "nametrie.h"
#include "textinput.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Kind = PasteItem::Kind;

QStringView view(std::u16string_view text)
{
    return {text.data(), qsizetype(text.size())};
}

bool isHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

bool isLatinLetter(char32_t c)
{
    return QChar::script(c) == QChar::Script_Latin && QChar::isLetter(c);
}

// A name starting at start is the end of a longer word when the character before it is of the same
// script: 石田中 holds no 田中, while 1位：田中 and xx田中 do.
bool runsInto(QStringView text, qsizetype start)
{
    if (start == 0)
        return false;
    const char32_t before = CodePointBefore(text, start);
    const char32_t first = CodePointAt(text, start);
    return (isHan(before) && isHan(first)) || (isLatinLetter(before) && isLatinLetter(first));
}

bool isKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x309f) || (c >= 0x30a0 && c <= 0x30ff) || (c >= 0xff66 && c <= 0xff9f) || c == 0x30fc;
}

// The variant kanji that people write for one another's names, each to the form it is matched by.
// Only for matching: the member's own spelling is what is added.
char32_t foldVariant(char32_t c)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 46> Variants{{
        {U'髙', U'高'}, {U'﨑', U'崎'}, {U'嵜', U'崎'}, {U'碕', U'崎'}, {U'邊', U'辺'}, {U'邉', U'辺'}, {U'齋', U'斎'},
        {U'齊', U'斎'}, {U'斉', U'斎'}, {U'𠮷', U'吉'}, {U'澤', U'沢'}, {U'濱', U'浜'}, {U'濵', U'浜'}, {U'櫻', U'桜'},
        {U'國', U'国'}, {U'廣', U'広'}, {U'德', U'徳'}, {U'惠', U'恵'}, {U'榮', U'栄'}, {U'藏', U'蔵'}, {U'眞', U'真'},
        {U'冨', U'富'}, {U'嶋', U'島'}, {U'嶌', U'島'}, {U'峯', U'峰'}, {U'槇', U'槙'}, {U'實', U'実'}, {U'條', U'条'},
        {U'壽', U'寿'}, {U'龍', U'竜'}, {U'瀨', U'瀬'}, {U'淵', U'渕'}, {U'黑', U'黒'}, {U'增', U'増'}, {U'舘', U'館'},
        {U'塚', U'塚'}, {U'晉', U'晋'}, {U'莊', U'荘'}, {U'曻', U'昇'}, {U'圓', U'円'}, {U'萬', U'万'}, {U'與', U'与'},
        {U'禮', U'礼'}, {U'來', U'来'}, {U'埜', U'野'}, {U'凜', U'凛'},
    }};
    for (const auto& [variant, plain] : Variants) {
        if (c == variant)
            return plain;
    }
    // A compatibility ideograph (神 U+FA19) stands for its unified one.
    if ((c >= 0xf900 && c <= 0xfaff) || (c >= 0x2f800 && c <= 0x2fa1f)) {
        const QString unified = QChar::decomposition(c);
        if (!unified.isEmpty())
            return CodePointAt(unified, 0);
    }
    return c;
}

bool mayFold(char32_t c)
{
    return c >= 0x3400 && foldVariant(c) != c;
}

// text without spaces, its variant kanji folded; at[i] is where unit i of out stands in text.
void foldName(QStringView text, QString& out, std::vector<qsizetype>& at)
{
    out.resize(0);
    at.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsSpaceOrTab(text[i]))
            continue;
        const char32_t c = CodePointAt(text, i);
        const bool pair = c > 0xffff;
        const char32_t folded = mayFold(c) ? foldVariant(c) : c;
        if (folded > 0xffff) {
            out += QChar::highSurrogate(folded);
            out += QChar::lowSurrogate(folded);
            at.push_back(i);
            at.push_back(i + 1);
        } else {
            out += QChar(char16_t(folded));
            at.push_back(i);
        }
        if (pair)
            ++i;
    }
}

QString foldKey(QStringView name)
{
    QString out;
    std::vector<qsizetype> at;
    foldName(name, out, at);
    return out;
}

// Where the text of units [from, to) of a folded text ends in the text it was folded from.
qsizetype endIn(QStringView text, const std::vector<qsizetype>& at, qsizetype to)
{
    const qsizetype last = at[std::size_t(to - 1)];
    return last + (text[last].isHighSurrogate() && last + 1 < text.size() ? 2 : 1);
}

// Kana of any width and kind as one hiragana key, without spaces; empty when text holds anything
// else.
QString kanaKey(QStringView text)
{
    QString key;
    const bool halfWidth = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'\uff61'; });
    const QString wide = halfWidth ? text.toString().normalized(QString::NormalizationForm_KC) : text.toString();
    key.reserve(wide.size());
    for (const QChar c : wide) {
        if (IsSpaceOrTab(c) || c == u'・')
            continue;
        if (!isKana(c.unicode()))
            return {};
        key += (c >= u'\u30a1' && c <= u'\u30f6') ? QChar(char16_t(c.unicode() - 0x60)) : c;
    }
    return key;
}

constexpr std::array<std::u16string_view, 14> Honorifics{u"さん", u"サン",   u"様",     u"さま", u"君",
                                                         u"くん", u"ちゃん", u"氏",     u"先生", u"です",
                                                         u"だよ", u"っす",   u"でーす", u"より"};

qsizetype honorificAt(QStringView text, qsizetype at)
{
    const QStringView rest = text.sliced(at);
    for (const std::u16string_view h : Honorifics) {
        if (rest.startsWith(view(h)))
            return qsizetype(h.size());
    }
    return 0;
}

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

bool followedBy(QStringView text, qsizetype at, const auto& words)
{
    const QStringView rest = text.sliced(at);
    return std::any_of(words.begin(), words.end(), [&](std::u16string_view w) { return rest.startsWith(view(w)); });
}

enum class Attendance
{
    Unsaid,
    Coming,
    Absent
};

// What a reply says, the last word of attendance deciding: 休みの予定でしたが参加します comes. An absence
// word inside another word (昼休み, 休み明け) or turned round (欠席しません) is none.
Attendance attendanceIn(QStringView text)
{
    Attendance said = Attendance::Unsaid;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype step = 1;
        for (const std::u16string_view w : AbsenceWords) {
            if (!text.sliced(i).startsWith(view(w)))
                continue;
            step = qsizetype(w.size());
            const qsizetype end = i + step;
            const bool rest = w == u"休み" || w == u"お休み" || w == u"休みます";
            if (rest && w != u"お休み" && i > 0 && isHan(CodePointBefore(text, i)))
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

bool saysAttendance(QStringView text)
{
    return attendanceIn(text) != Attendance::Unsaid;
}

bool isClauseEnd(QChar c)
{
    return c == u'。' || c == u'！' || c == u'!' || c == u'？' || c == u'?' || c == u'\n';
}

bool isBracket(QChar c)
{
    return c == u'(' || c == u'（' || c == u'[' || c == u'［' || c == u'【' || c == u'〔' || c == u'<' || c == u'＜';
}

// Where the word that starts at from ends: at a space or punctuation (a note in brackets is not part
// of it).
qsizetype endOfWord(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !IsSpaceOrTab(text[end]) && !(text[end].isPunct() && text[end] != u'ー'))
        ++end;
    return end;
}

// Between the names of people who reply together: 鈴木さんと佐藤さん、田中も.
bool isJoiner(QStringView gap)
{
    for (qsizetype i = 0; i < gap.size(); ++i) {
        const QChar c = gap[i];
        if (IsSpaceOrTab(c) || c == u'、' || c == u',' || c == u'，' || c == u'・' || c == u'/' || c == u'と' ||
            c == u'も' || c == u'&' || c == u'＆')
            continue;
        const qsizetype h = honorificAt(gap, i);
        if (h > 0 && gap.sliced(i, h) != u"です") {
            i += h - 1;
            continue;
        }
        return false;
    }
    return true;
}

// A message to everyone: it asks for replies, so the names in it (its sender's sign-off) are no
// reply.
bool isAnnouncement(QStringView text)
{
    static constexpr std::array<std::u16string_view, 10> Asks{
        u"ください", u"下さい", u"お知らせ",         u"募集",       u"締切",
        u"締め切り", u"〆切",   u"お願いいたします", u"返信お願い", u"連絡お願い"};
    static constexpr std::array<std::u16string_view, 10> Addressed{
        u"皆さん", u"皆様", u"みなさん", u"各位", u"参加者", u"出欠", u"できる方", u"の方は", u"返信", u"【"};
    const auto holds = [&](const auto& words) {
        return std::any_of(words.begin(), words.end(), [&](std::u16string_view w) { return text.contains(view(w)); });
    };
    return holds(Asks) && holds(Addressed);
}

// The text with its quotations (「…」『…』) blanked out, when something stands outside them: a line
// that quotes another's reply speaks only for itself.
QString withoutQuotes(QStringView text)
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

// The written name that starts at from: words up to punctuation, a bracket, an honorific or a reply.
QStringView nameSpan(QStringView text, qsizetype from)
{
    qsizetype end = from;
    qsizetype lastWordEnd = from;
    while (end < text.size()) {
        const QChar c = text[end];
        if (IsSpaceOrTab(c)) {
            ++end;
            continue;
        }
        if ((c.isPunct() && c != u'ー' && c != u'・') || c.isSymbol() || honorificAt(text, end) > 0 ||
            followedBy(text, end, ComingWords) || followedBy(text, end, AbsenceWords))
            break;
        end += c.isHighSurrogate() ? 2 : 1;
        lastWordEnd = std::min(end, text.size());
    }
    return TrimSpaces(text.sliced(from, lastWordEnd - from));
}

// A line of a chat-history export: `10:02⇥sender⇥message`.
bool splitExportLine(QStringView line, QStringView& sender, QStringView& message)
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

bool isExport(QStringView pasted)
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
        if (splitExportLine(line, sender, message))
            ++exported;
    }
    return exported >= 2 && 2 * exported >= lines;
}

QString shortened(QStringView line)
{
    if (line.size() <= MaxNameLength)
        return line.toString();
    const qsizetype cut = line[MaxNameLength - 1].isHighSurrogate() ? MaxNameLength - 1 : MaxNameLength;
    return line.first(cut).toString() + u'…';
}

// Nothing but spaces, separators and invisible characters.
bool isBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        return c.isSpace() || c == u',' || c == u':' || (c >= u'\u200b' && c <= u'\u200d') || c == u'\u2060' ||
               c == u'\ufeff';
    });
}

// The text without the reply or honorific that ends it: 鈴木です → 鈴木.
QStringView withoutTail(QStringView text)
{
    text = TrimSpaces(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && (honorificAt(text, i) > 0 || followedBy(text, i, ComingWords) ||
                      followedBy(text, i, AbsenceWords) || text[i].isPunct()))
            return TrimSpaces(text.first(i));
    }
    return text;
}

} // namespace

struct PasteJudge::Part
{
    std::vector<int> families; // members with this family name
    std::vector<int> givens;   // members with this given name
};

struct PasteJudge::Mention
{
    Mention() = default;
    Mention(qsizetype from, qsizetype to) : start(from), end(to) {}
    Mention(qsizetype from, qsizetype to, int member, QString text)
        : start(from), end(to), kind(Kind::Add), members{member}, written(std::move(text))
    {
    }
    qsizetype start = 0;
    qsizetype end = 0;
    Kind kind = Kind::NotFound; // Add when certain
    std::vector<int> members;
    QString written;
    bool learnable = false;
    bool absent = false;
    bool declined = false; // no suggestion is wanted
    std::size_t more = 0;  // the members it may mean beyond those in members
};

PasteJudge::PasteJudge(const NameList& members, const NameList& participants, const PasteForms& forms)
    : m_members(members), m_participants(participants)
{
    const int count = members.count();
    m_keys.reserve(count);
    QHash<QString, int> partIds;
    QSet<std::pair<int, QString>> seen; // (part and its kind, person) already listed
    for (int i = 0; i < count; ++i) {
        const QString& name = members.at(i);
        m_keys.append(foldKey(name));
        m_byKey.insert(PersonKey(name), std::min(i, m_byKey.value(PersonKey(name), i)));
        const QStringView trimmed = TrimSpaces(name);
        const auto space = std::find_if(trimmed.begin(), trimmed.end(), IsSpaceOrTab);
        if (space == trimmed.end())
            continue;
        const qsizetype at = space - trimmed.begin();
        const QString family = foldKey(trimmed.first(at));
        const QString given = foldKey(trimmed.sliced(at));
        for (const auto& [part, isFamily] : {std::pair{family, true}, std::pair{given, false}}) {
            // One Latin letter or kana is an initial, not a name to find people by.
            if (part.isEmpty() || (part.size() == 1 && !isHan(part.at(0).unicode())))
                continue;
            auto id = partIds.constFind(part);
            if (id == partIds.constEnd()) {
                id = partIds.insert(part, int(m_partKeys.size()));
                m_partKeys.append(part);
                m_parts.emplace_back();
            }
            // Entries that are one person (spaces aside) are one choice.
            std::vector<int>& into = isFamily ? m_parts[std::size_t(*id)].families : m_parts[std::size_t(*id)].givens;
            if (!seen.contains({*id * 2 + (isFamily ? 1 : 0), PersonKey(name)})) {
                seen.insert({*id * 2 + (isFamily ? 1 : 0), PersonKey(name)});
                into.push_back(i);
            }
        }
    }
    m_names = std::make_unique<NameTrie>(m_keys);
    m_partTrie = std::make_unique<NameTrie>(m_partKeys);
    for (auto it = forms.constBegin(); it != forms.constEnd(); ++it) {
        if (it.value().isEmpty()) {
            m_forms.insert(it.key(), Declined);
            continue;
        }
        const auto member = m_byKey.constFind(PersonKey(it.value()));
        if (member != m_byKey.constEnd())
            m_forms.insert(it.key(), *member);
    }
}

PasteJudge::~PasteJudge() = default;

int PasteJudge::formMember(QStringView written) const
{
    if (m_forms.isEmpty() || written.isEmpty())
        return -1;
    return m_forms.value(PersonKey(written), -1);
}

// The members as people, in the order given, at most MaxChoices: entries that differ only in
// spaces count once. More than that many are no choice to make in a list of lines.
static std::vector<int> people(const std::vector<int>& members, const NameList& list)
{
    std::vector<int> out;
    for (const int m : members) {
        if (std::none_of(out.begin(), out.end(), [&](int o) { return SamePerson(list.at(o), list.at(m)); }))
            out.push_back(m);
        if (out.size() == PasteJudge::MaxChoices)
            break;
    }
    return out;
}

void PasteJudge::findMentions(QStringView text, std::vector<Mention>& found)
{
    foldName(text, m_folded, m_at);
    const QStringView folded(m_folded);
    qsizetype covered = 0; // the end, in text, of the mentions found so far
    for (qsizetype k = 0; k < folded.size(); ++k) {
        const qsizetype start = m_at[std::size_t(k)];
        if (start < covered)
            continue;
        int member = -1;
        qsizetype to = 0;
        m_names->startingAt(folded, k, [&](int m, qsizetype end) {
            member = m;
            to = end;
        });
        if (member >= 0) {
            const qsizetype end = endIn(text, m_at, to);
            Mention mention(start, end);
            // Folding made variants alike: the member written exactly so comes first.
            const auto written = m_byKey.constFind(PersonKey(text.sliced(start, end - start)));
            const bool exact = written != m_byKey.constEnd();
            if (exact)
                member = *written;
            const bool apart = !runsInto(text, start) && (!RunsOn(text, end) || honorificAt(text, end) > 0);
            mention.members = {member};
            if (exact && apart) {
                mention.kind = Kind::Add;
            } else {
                mention.kind = Kind::Candidate;
                mention.learnable = true;
                const QStringView span = nameSpan(text, start);
                mention.written = (span.size() > end - start ? span : text.sliced(start, end - start)).toString();
                mention.end = std::max(end, start + span.size());
            }
            covered = mention.end;
            found.push_back(std::move(mention));
            continue;
        }
        if (runsInto(text, start))
            continue;
        int part = -1;
        m_partTrie->startingAt(folded, k, [&](int p, qsizetype end) {
            part = p;
            to = end;
        });
        if (part < 0)
            continue;
        const qsizetype end = endIn(text, m_at, to);
        const Part& p = m_parts[std::size_t(part)];
        const std::vector<int> families = people(p.families, m_members);
        const std::vector<int> givens = people(p.givens, m_members);

        // What follows the family or given name decides how sure it is.
        enum class Next
        {
            Reply, // an honorific, a reply, punctuation or the end
            Other, // another word: a given name the list does not hold, or a note
            RunsOn // another kanji: someone else's name
        } next = Next::Other;
        qsizetype after = end;
        while (after < text.size() && IsSpaceOrTab(text[after]))
            ++after;
        const bool spaced = after > end;
        if (after == text.size() || (text[after].isPunct() && !isBracket(text[after]) && !spaced) ||
            isClauseEnd(text[after]) || honorificAt(text, after) > 0) {
            next = Next::Reply;
        } else if (RunsOn(text, after)) {
            // Another kanji or Latin word: someone else's given name, unless it is a reply.
            const qsizetype wordEnd = endOfWord(text, after);
            next = spaced && (saysAttendance(text.sliced(after, wordEnd - after)) ||
                              followedBy(text, after, ComingWords) || followedBy(text, after, AbsenceWords))
                       ? Next::Reply
                       : Next::RunsOn;
            // Kanji straight after it make another word (森林, 原因): no name to suggest for.
            if (next == Next::RunsOn && !spaced)
                continue;
        } else {
            // The next word, or a note in brackets whole: 佐藤(遅れます) replies, 木村 (ゲスト) does not.
            qsizetype wordEnd = endOfWord(text, after);
            if (wordEnd == after && isBracket(text[after])) {
                wordEnd = after + 1;
                while (wordEnd < text.size() && !isClauseEnd(text[wordEnd]) && text[wordEnd] != u')' &&
                       text[wordEnd] != u'）')
                    ++wordEnd;
            }
            if (saysAttendance(text.sliced(after, wordEnd - after)) || followedBy(text, after, ComingWords) ||
                followedBy(text, after, AbsenceWords))
                next = Next::Reply;
        }
        Mention mention(start, end);
        const QStringView written = text.sliced(start, end - start);
        // A variant spelling of the family or given name is a guess whatever follows it.
        const auto spelledSo = [&](const std::vector<int>& members, bool family) {
            return std::any_of(members.begin(), members.end(), [&](int m) {
                const QStringView name = TrimSpaces(m_members.at(m));
                const qsizetype space = std::find_if(name.begin(), name.end(), IsSpaceOrTab) - name.begin();
                return SamePerson(family ? name.first(space) : name.sliced(space), written);
            });
        };
        const bool variant = !spelledSo(families, true) && !spelledSo(givens, false);
        if (next == Next::Reply) {
            // A family name first: given names alone are fewer and less sure.
            const std::vector<int>& who = families.empty() ? givens : families;
            mention.members = who;
            mention.more = (families.empty() ? p.givens.size() : p.families.size()) - who.size();
            mention.written = written.toString();
            mention.kind = who.size() == 1 && !families.empty() ? Kind::Add : Kind::Candidate;
            if (who.size() == 1 && families.empty() && after < text.size())
                mention.kind = Kind::Add; // 美咲です, 美咲 参加
            if (variant)
                mention.kind = Kind::Candidate;
            // A name that several people share is asked each time: kept for one, it would add that
            // one for the others too.
            mention.learnable = mention.kind != Kind::Add && (who.size() == 1 || variant);
        } else {
            const QStringView span = nameSpan(text, start);
            mention.written = (span.size() > written.size() ? span : written).toString();
            mention.end = std::max(end, start + span.size());
            mention.learnable = true;
            if (next == Next::RunsOn || families.empty()) {
                mention.kind = Kind::NotFound;
                mention.members = families.empty() ? givens : families;
            } else {
                mention.kind = Kind::Candidate;
                mention.members = families;
                mention.more = p.families.size() - families.size();
                // A kana given name that one of them reads so goes first.
                const QString given = kanaKey(mention.written.sliced(written.size()));
                if (!given.isEmpty() && m_members.hasReadings()) {
                    buildReadings();
                    const auto readers = m_givenReadings.constFind(given);
                    if (readers != m_givenReadings.constEnd()) {
                        std::stable_partition(mention.members.begin(), mention.members.end(), [&](int m) {
                            return std::find(readers->begin(), readers->end(), m) != readers->end();
                        });
                    }
                }
            }
        }
        covered = mention.end;
        found.push_back(std::move(mention));
    }
}

void PasteJudge::buildReadings()
{
    if (m_readingsBuilt)
        return;
    m_readingsBuilt = true;
    for (int i = 0; i < m_members.count(); ++i) {
        QString reading = m_members.hasReadings() ? m_members.reading(i) : QString();
        if (reading.isEmpty() && !kanaKey(m_members.at(i)).isEmpty())
            reading = m_members.at(i); // a name written in kana reads as written
        const QStringView trimmed = TrimSpaces(reading);
        const QString whole = kanaKey(trimmed);
        if (whole.isEmpty())
            continue;
        m_readings[whole].push_back(i);
        const auto space = std::find_if(trimmed.begin(), trimmed.end(), IsSpaceOrTab);
        if (space != trimmed.end()) {
            const qsizetype at = space - trimmed.begin();
            const QString family = kanaKey(trimmed.first(at));
            const QString given = kanaKey(trimmed.sliced(at));
            if (!family.isEmpty())
                m_familyReadings[family].push_back(i);
            if (!given.isEmpty())
                m_givenReadings[given].push_back(i);
        }
    }
}

// The symmetric deletion index: a reading one letter off another shares a key with it.
void PasteJudge::buildDeletes()
{
    if (m_deletesBuilt)
        return;
    m_deletesBuilt = true;
    buildReadings();
    for (auto it = m_readings.constBegin(); it != m_readings.constEnd(); ++it) {
        const QString& r = it.key();
        if (r.size() < 3 || r.size() > 32)
            continue;
        for (qsizetype i = 0; i < r.size(); ++i) {
            QString key = r;
            key.remove(i, 1);
            std::vector<int>& to = m_deletes[key];
            to.insert(to.end(), it->begin(), it->end());
        }
    }
}

void PasteJudge::findReadings(QStringView text, std::vector<Mention>& found)
{
    if (!m_members.hasReadings() && m_readingsBuilt && m_readings.isEmpty())
        return;
    // The mentions found so far lie in text order, and the places asked about only grow.
    const std::size_t before = found.size();
    std::size_t cover = 0;
    const auto coveredAt = [&](qsizetype at) {
        while (cover < before && found[cover].end <= at)
            ++cover;
        return cover < before && found[cover].start <= at;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isKana(text[i].unicode()) || coveredAt(i))
            continue;
        qsizetype end = i;
        while (end < text.size() && !coveredAt(end) &&
               (isKana(text[end].unicode()) ||
                (IsSpaceOrTab(text[end]) && end + 1 < text.size() && isKana(text[end + 1].unicode()))))
            ++end;
        const qsizetype start = i;
        i = end - 1; // a run is read once, from its start
        buildReadings();
        if (m_readings.isEmpty())
            return;
        QStringView run = text.sliced(start, end - start);
        // The honorific or reply that ends the run, and then what is left.
        qsizetype tail = run.size();
        for (qsizetype k = 1; k < run.size(); ++k) {
            if (honorificAt(run, k) > 0 || followedBy(run, k, ComingWords) || followedBy(run, k, AbsenceWords)) {
                tail = k;
                break;
            }
        }
        const bool marked = tail < run.size() || end == text.size() || !isKana(text[end].unicode());
        const QStringView name = TrimSpaces(run.first(tail));
        const QString key = kanaKey(name);
        if (key.size() < 2)
            continue;
        Mention mention(start, start + name.size());
        mention.written = name.toString();
        std::vector<int> who;
        bool sure = false;
        if (const auto whole = m_readings.constFind(key); whole != m_readings.constEnd()) {
            who = people(*whole, m_members);
            sure = who.size() == 1;
        } else if (const auto family = m_familyReadings.constFind(key);
                   tail < run.size() && family != m_familyReadings.constEnd()) {
            who = people(*family, m_members);
            sure = who.size() == 1;
        } else if (const auto family = m_familyReadings.constFind(key); family != m_familyReadings.constEnd()) {
            who = people(*family, m_members); // a family reading alone: a guess
        } else if (const auto given = m_givenReadings.constFind(key);
                   tail < run.size() && given != m_givenReadings.constEnd()) {
            who = people(*given, m_members);
        } else if (marked && key.size() >= 3) {
            buildDeletes();
            std::vector<int> near;
            const auto add = [&](const QString& k) {
                if (const auto hit = m_deletes.constFind(k); hit != m_deletes.constEnd())
                    near.insert(near.end(), hit->begin(), hit->end());
                if (const auto hit = m_readings.constFind(k); hit != m_readings.constEnd())
                    near.insert(near.end(), hit->begin(), hit->end());
            };
            add(key);
            for (qsizetype k = 0; k < key.size(); ++k)
                add(QString(key).remove(k, 1));
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            who = people(near, m_members);
        }
        if (who.empty())
            continue;
        mention.members = std::move(who);
        mention.kind = sure ? Kind::Add : Kind::Candidate;
        mention.learnable = !sure;
        found.push_back(std::move(mention));
    }
    std::sort(found.begin(), found.end(), [](const Mention& a, const Mention& b) { return a.start < b.start; });
}

void PasteJudge::addForms(QStringView written, Mention& mention) const
{
    const int member = formMember(written);
    if (member == Declined) {
        // Answered before: nobody the list holds.
        mention.kind = Kind::NotFound;
        mention.members.clear();
        mention.learnable = false;
        mention.declined = true;
    } else if (member >= 0) {
        mention.kind = Kind::Add;
        mention.members = {member};
        mention.learnable = false;
    }
}

bool PasteJudge::judgeSender(QStringView sender, Mention& mention)
{
    mention.written = sender.toString();
    const auto exact = m_byKey.constFind(PersonKey(sender));
    if (exact != m_byKey.constEnd()) {
        mention.kind = Kind::Add;
        mention.members = {*exact};
        return true;
    }
    const int form = formMember(sender);
    if (form >= 0) {
        mention.kind = Kind::Add;
        mention.members = {form};
        return true;
    }
    if (form == Declined) {
        mention.kind = Kind::NotFound;
        mention.declined = true;
        return true;
    }
    // A sender is a name: a reading of its own, whole, family or given, is a guess.
    if (const QString key = kanaKey(sender); key.size() >= 2) {
        buildReadings();
        for (const auto* readings : {&m_readings, &m_familyReadings, &m_givenReadings}) {
            if (const auto hit = readings->constFind(key); hit != readings->constEnd()) {
                mention.members = people(*hit, m_members);
                mention.kind = Kind::Candidate;
                mention.learnable = true;
                return true;
            }
        }
    }
    // What the sender's name alone gives, as a line would.
    std::vector<Mention> inName;
    findMentions(sender, inName);
    findReadings(sender, inName);
    std::vector<int> who;
    for (const Mention& m : inName)
        who.insert(who.end(), m.members.begin(), m.members.end());
    mention.members = people(who, m_members);
    mention.kind = mention.members.empty() ? Kind::NotFound : Kind::Candidate;
    mention.learnable = true;
    return true;
}

std::vector<int> PasteJudge::suggestionsFor(QStringView written, const std::vector<int>& families)
{
    std::vector<int> out = families;
    if (out.size() < 3) {
        const QString key = kanaKey(written);
        if (key.size() >= 3) {
            buildDeletes();
            for (qsizetype i = -1; i < key.size() && out.size() < 3; ++i) {
                const QString probe = i < 0 ? key : QString(key).remove(i, 1);
                if (const auto hit = m_deletes.constFind(probe); hit != m_deletes.constEnd())
                    out.insert(out.end(), hit->begin(), hit->end());
            }
        }
    }
    out = people(out, m_members);
    if (out.size() > 3)
        out.resize(3);
    return out;
}

void PasteJudge::readLine(QStringView line, QStringView sender, PasteReading& reading)
{
    if (isBlankLine(line) && sender.isEmpty())
        return;
    QString composed;
    QStringView text = line;
    if (!IsPlainlyComposed(line)) {
        if (HasLongMarkRun(line)) {
            // Too long a run of marks to compose: no name, but still a line the organiser sees.
            PasteItem none;
            none.line = reading.lines.size();
            reading.items.push_back(std::move(none));
            reading.lines.append(shortened(line));
            return;
        }
        composed = ComposeName(line);
        text = composed;
    }
    if (isAnnouncement(text))
        return;
    const QString unquoted = withoutQuotes(text);
    text = unquoted;

    std::vector<Mention> found;
    findMentions(text, found);
    findReadings(text, found);
    // A confirmed form of the whole line, or of a guess's words, is certain.
    if (found.empty()) {
        const QStringView whole = withoutTail(text);
        const int member = formMember(whole);
        if (member >= 0) {
            Mention mention(0, text.size(), member, whole.toString());
            found.push_back(std::move(mention));
        } else {
            for (qsizetype i = 0; i < text.size();) {
                while (i < text.size() && (IsSpaceOrTab(text[i]) || text[i].isPunct()))
                    ++i;
                qsizetype end = i;
                while (end < text.size() && !IsSpaceOrTab(text[end]) && !text[end].isPunct())
                    ++end;
                if (end == i)
                    break;
                const QStringView word = withoutTail(text.sliced(i, end - i));
                const int m = formMember(word);
                if (m >= 0)
                    found.emplace_back(i, end, m, word.toString());
                i = end;
            }
        }
    }
    for (Mention& m : found) {
        if (m.kind != Kind::Add)
            addForms(m.written, m);
    }

    // The reply that follows a run of names joined by と、・ belongs to all of them; a word before
    // the first name (欠席：山田) to the first run when its own says nothing.
    for (std::size_t first = 0; first < found.size();) {
        std::size_t last = first;
        while (last + 1 < found.size() &&
               isJoiner(text.sliced(found[last].end, found[last + 1].start - found[last].end)))
            ++last;
        qsizetype replyEnd = last + 1 < found.size() ? found[last + 1].start : text.size();
        for (qsizetype k = found[last].end; k < replyEnd; ++k) {
            if (isClauseEnd(text[k])) {
                replyEnd = k;
                break;
            }
        }
        Attendance said = attendanceIn(text.sliced(found[last].end, replyEnd - found[last].end));
        if (said == Attendance::Unsaid && first == 0)
            said = attendanceIn(text.first(found[0].start));
        for (std::size_t k = first; k <= last; ++k)
            found[k].absent = said == Attendance::Absent;
        first = last + 1;
    }

    const qsizetype lineIndex = reading.lines.size();
    bool listed = false;
    const auto item = [&](const Mention& m) {
        PasteItem it;
        it.line = lineIndex;
        it.written = m.written.isEmpty() ? TrimSpaces(text.sliced(m.start, m.end - m.start)).toString() : m.written;
        it.learnable = m.learnable;
        it.more = qsizetype(m.more);
        for (const int member : m.members)
            it.choices.append(m_members.at(member));
        if (m.absent) {
            it.kind = Kind::Absent;
            it.learnable = false;
        } else if (m.kind == Kind::Add) {
            it.kind = m_participants.contains(it.choices.first()) ? Kind::Taking : Kind::Add;
            it.chosen = it.kind == Kind::Add ? 0 : -1;
        } else if (m.kind == Kind::Candidate) {
            it.kind = Kind::Candidate;
        } else {
            it.kind = Kind::NotFound;
            if (it.choices.size() > 3)
                it.choices = it.choices.first(3);
        }
        reading.items.push_back(std::move(it));
        listed = true;
    };

    if (!sender.isEmpty()) {
        // The sender speaks for themself unless the message is only about others.
        const QStringView own = found.empty() ? text : text.first(found.front().start);
        const Attendance said = attendanceIn(own);
        if (said != Attendance::Unsaid) {
            Mention mention;
            judgeSender(sender, mention);
            mention.absent = said == Attendance::Absent;
            if (mention.kind == Kind::NotFound && !mention.declined)
                mention.members = suggestionsFor(sender, mention.members);
            item(mention);
        }
    }
    for (Mention& m : found) {
        if (m.kind == Kind::NotFound && !m.declined)
            m.members = suggestionsFor(m.written, m.members);
        item(m);
    }
    if (!listed && sender.isEmpty()) {
        Mention none;
        none.written = withoutTail(text).toString();
        if (none.written.isEmpty())
            none.written = TrimSpaces(text).toString();
        none.learnable = true;
        if (formMember(none.written) == Declined)
            none.learnable = false;
        else
            none.members = suggestionsFor(none.written, {});
        none.absent = attendanceIn(text) == Attendance::Absent && !none.members.empty();
        item(none);
    }
    if (listed)
        reading.lines.append(shortened(line));
}

PasteReading PasteJudge::read(QStringView pasted)
{
    PasteReading reading;
    const bool exported = isExport(pasted);
    qsizetype at = 0;
    while (at < pasted.size()) {
        const QStringView line = NextLine(pasted, at);
        QStringView sender;
        QStringView message;
        if (exported && splitExportLine(line, sender, message))
            readLine(message, sender, reading);
        else if (!exported || line.isEmpty() || !line.front().isDigit())
            readLine(line, {}, reading); // an export's date lines name nobody
    }
    return reading;
}
