// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "memberfile.h"

#include "host.h"
#include "namecleaner.h"
#include "namelist.h"
#include "separator.h"
#include "settingnames.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The fields of one line, one at a time. With a comma separator a field that opens with a double
// quote runs to its closing quote, "" inside it standing for one quote; an unclosed quote runs to
// the line end. A field is handed out as a view into the line, or into a buffer when quotes had
// to be taken out, and stays valid until the next field is read.
class FieldReader
{
public:
    FieldReader(QStringView line, QChar sep) : m_line(line), m_sep(sep), m_quotes(sep == u',') {}

    // The next field, or nothing after the last one. An empty line holds one empty field.
    std::optional<QStringView> next()
    {
        const qsizetype size = m_line.size();
        if (m_pos > size)
            return std::nullopt;
        if (!m_quotes || m_pos == size || m_line.at(m_pos) != u'"') {
            const qsizetype start = m_pos;
            const qsizetype end = fieldEnd(start);
            m_pos = end + 1;
            return m_line.sliced(start, end - start);
        }
        const qsizetype open = m_pos + 1;
        const qsizetype close = m_line.indexOf(u'"', open);
        // The common case, a quoted field with no quote inside and nothing after it, needs no copy.
        if (close < 0 || close + 1 == size || m_line.at(close + 1) == m_sep) {
            const qsizetype end = close < 0 ? size : close;
            m_pos = close < 0 ? size + 1 : close + 2;
            return m_line.sliced(open, end - open);
        }
        m_buffer.clear();
        qsizetype pos = open;
        while (pos < size) {
            const qsizetype quote = m_line.indexOf(u'"', pos);
            if (quote < 0) {
                m_buffer += m_line.sliced(pos);
                pos = size;
                break;
            }
            m_buffer += m_line.sliced(pos, quote - pos);
            pos = quote + 1;
            if (pos < size && m_line.at(pos) == u'"') {
                m_buffer += u'"';
                ++pos;
                continue;
            }
            // Closed: what stands between the quote and the separator still belongs to the field.
            const qsizetype end = fieldEnd(pos);
            m_buffer += m_line.sliced(pos, end - pos);
            pos = end;
            break;
        }
        m_pos = pos + 1;
        return QStringView(m_buffer);
    }

    // Skips count fields; false when the line ends first.
    bool skip(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!next())
                return false;
        }
        return true;
    }

private:
    qsizetype fieldEnd(qsizetype from) const
    {
        const qsizetype end = m_line.indexOf(m_sep, from);
        return end < 0 ? m_line.size() : end;
    }

    QStringView m_line;
    QChar m_sep;
    bool m_quotes;
    qsizetype m_pos = 0;
    QString m_buffer;
};

bool isWholeNumber(QStringView field)
{
    const QStringView digits = TrimSpaces(field);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool holdsDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Longer fields are no heading and are not folded: folding costs time.
constexpr qsizetype MaxHeading = 32;
// A header names its columns early; a line of countless fields is not examined to its end.
constexpr int MaxHeaderFields = 1000;
constexpr qsizetype MaxHeaderLength = qsizetype{64} * 1024;
// The lines that may hold a title above the header, the header included.
constexpr int HeadLines = 6;

// A heading as it is compared: without the spaces around it, width and letter case folded.
QString foldHeading(QStringView field)
{
    const QStringView trimmed = TrimSpaces(field);
    if (trimmed.size() > MaxHeading)
        return {};
    return trimmed.toString().normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool isOneOf(QStringView folded, std::initializer_list<const char16_t*> headings)
{
    for (const char16_t* heading : headings) {
        if (folded == QStringView(heading))
            return true;
    }
    return false;
}

bool isNameHeading(QStringView folded)
{
    return isOneOf(folded, {u"氏名", u"名前", u"お名前", u"なまえ", u"選手名", u"会員名", u"参加者", u"参加者名",
                            u"登録者", u"登録者名", u"name", u"full name"});
}

bool isFamilyHeading(QStringView folded)
{
    return isOneOf(folded, {u"姓", u"氏", u"last name", u"family name"});
}

bool isGivenHeading(QStringView folded)
{
    return isOneOf(folded, {u"名", u"first name", u"given name"});
}

bool isReadingHeading(QStringView folded)
{
    return isOneOf(folded, {u"フリガナ", u"ふりがな", u"よみ", u"よみがな", u"読み", u"読みがな", u"ヨミ", u"ヨミガナ",
                            u"カナ", u"かな", u"reading"});
}

// What a roster's first column is headed with when it is not the name.
bool isFirstColumnHeading(QStringView folded)
{
    return isOneOf(folded, {u"番号",      u"no",       u"no.",      u"nr",       u"nr.",      u"#",
                            u"id",        u"会員番号", u"受付番号", u"登録番号", u"選手番号", u"整理番号",
                            u"通し番号",  u"連番",     u"番",       u"順",       u"順番",     u"タイムスタンプ",
                            u"timestamp", u"日時",     u"回答日時", u"所属",     u"チーム",   u"team",
                            u"区分",      u"クラス",   u"class",    u"学年",     u"級"});
}

// A first field is a heading when it is one as a whole, or when what stands before a punctuation
// mark is (`"番号, 枝番"`, `氏名(漢字)`). A heading word followed by a space is the start of a name:
// `番　太郎` is a member called 番, not the heading 番.
bool isLeadingHeading(QStringView field)
{
    const QString folded = foldHeading(field);
    if (folded.isEmpty())
        return false;
    const auto heading = [](QStringView f) {
        return isNameHeading(f) || isFamilyHeading(f) || isFirstColumnHeading(f);
    };
    if (heading(folded))
        return true;
    const qsizetype end =
        std::find_if(folded.begin(), folded.end(), [](QChar c) { return c.isPunct(); }) - folded.begin();
    const QStringView before = TrimSpaces(QStringView(folded).first(end));
    return end < folded.size() && !before.isEmpty() && !before.contains(u' ') && heading(before);
}

// Words that a status or attendance column holds; a column of them is not a column of names.
bool isStatusWord(QStringView field)
{
    // None is longer than three characters, in any width: longer fields need no folding.
    if (TrimSpaces(field).size() > 3)
        return false;
    const QString folded = foldHeading(field);
    return isOneOf(folded, {u"出席", u"欠席", u"参加", u"不参加", u"見学", u"未定", u"休み", u"お休み", u"遅刻",
                            u"早退", u"済",   u"未",   u"有",     u"無",   u"○",    u"〇",   u"◯",      u"×",
                            u"△",    u"ok",   u"ng",   u"yes",    u"no",   u"dns",  u"dnf",  u"dq"});
}

// How a header line gives its members' names.
struct Layout
{
    enum Kind
    {
        Column,     // the field under the name heading
        FamilyGiven // family and given name fields, joined by an ideographic space
    } kind = Column;
    int column = 0;
    int given = -1;
    int reading = -1; // the column of the readings, when there is one
    QString heading;  // the name (or family name) heading, folded
    QChar sep;
};

// The layout of a header line: its first field is itself a heading, and it names the column of the
// name or the columns of family and given name.
std::optional<Layout> headerLayout(QStringView line)
{
    line = line.first(std::min(line.size(), MaxHeaderLength));
    // The separator is decided by the first 500 characters alone.
    const QString sep = GetSepStr_(line.first(std::min<qsizetype>(line.size(), 500)).toString());
    if (sep.isEmpty())
        return std::nullopt;
    FieldReader fields(line, sep.at(0));
    const std::optional<QStringView> first = fields.next();
    if (!first || !isLeadingHeading(*first))
        return std::nullopt;
    FieldReader again(line, sep.at(0));
    int family = -1;
    int given = -1;
    int reading = -1;
    int name = -1;
    QString familyHeading;
    QString nameHeading;
    int index = 0;
    for (std::optional<QStringView> field = again.next(); field && index < MaxHeaderFields;
         field = again.next(), ++index) {
        const QString folded = foldHeading(*field);
        if (folded.isEmpty())
            continue;
        if (name < 0 && isNameHeading(folded)) {
            name = index;
            nameHeading = folded;
        } else if (family < 0 && isFamilyHeading(folded)) {
            family = index;
            familyHeading = folded;
        } else if (given < 0 && isGivenHeading(folded)) {
            given = index;
        } else if (reading < 0 && isReadingHeading(folded)) {
            reading = index;
        }
    }
    if (name >= 0)
        return Layout{Layout::Column, name, -1, reading, nameHeading, sep.at(0)};
    if (family >= 0 && given >= 0)
        return Layout{Layout::FamilyGiven, family, given, reading, familyHeading, sep.at(0)};
    return std::nullopt;
}

// How many examples a note shows of a line: enough to recognise it.
constexpr qsizetype ExampleLength = 24;
// A column of ranks, classes or roles takes few values; more different words than this are names.
constexpr qsizetype MaxColumnValues = 12;
// The lines shown both ways when the user is asked how to read a file.
constexpr int AskedSamples = 3;

// The start of text as a note shows it: cut with an ellipsis, never inside a surrogate pair, and
// cleaned like a name so that no control character reaches the message.
QString example(QStringView text)
{
    text = TrimSpaces(text);
    if (text.size() <= ExampleLength)
        return CleanName(text);
    qsizetype cut = ExampleLength - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return CleanName(text.first(cut)) + u'…';
}

// How often one choice was made, and its first example.
struct Seen
{
    int count = 0;
    QString first;

    void note(QStringView text)
    {
        if (count++ == 0)
            first = example(text);
    }
};

bool isDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

bool isLineSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// The length of a numbering that opens a line, the spaces after it included: `1.` `1)` `１．` `1、`
// `(1)` `（１）` or a circled or bracketed number (`①`, `⑴`, `⒈`). Zero when there is none, or when what
// follows is no name: a digit (`1.5`), a separator (`1.,山田` is a number column) or nothing.
qsizetype numberingLength(QStringView line)
{
    const qsizetype size = line.size();
    qsizetype at = 0;
    while (at < size && isLineSpace(line.at(at)))
        ++at;
    if (at == size)
        return 0;
    const QChar c = line.at(at);
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < size && end - from < 4 && isDigit(line.at(end)))
            ++end;
        return end > from && (end == size || !isDigit(line.at(end))) ? end : -1;
    };
    qsizetype end = -1;
    if ((c >= u'\u2460' && c <= u'\u249b') || (c >= u'\u3251' && c <= u'\u325f') ||
        (c >= u'\u32b1' && c <= u'\u32bf')) {
        end = at + 1;
    } else if (c == u'(' || c == u'（') {
        const qsizetype close = digitsFrom(at + 1);
        if (close > 0 && close < size && (line.at(close) == u')' || line.at(close) == u'）'))
            end = close + 1;
    } else if (isDigit(c)) {
        const qsizetype mark = digitsFrom(at);
        if (mark > 0 && mark < size) {
            const QChar m = line.at(mark);
            if (m == u'.' || m == u'．' || m == u')' || m == u'）' || m == u'、' || m == u'。')
                end = mark + 1;
        }
    }
    if (end < 0)
        return 0;
    qsizetype rest = end;
    while (rest < size && isLineSpace(line.at(rest)))
        ++rest;
    if (rest == size)
        return 0;
    const QChar next = line.at(rest);
    if (isDigit(next) || next == u',' || next == u'\t' || next == u':' || next == u'.' || next == u'．')
        return 0;
    return rest;
}

// Where a note in brackets closing the text starts (`小林 拓也 (見学)`), or -1 when the text has none
// or would be nothing without it.
qsizetype annotationStart(QStringView text)
{
    if (text.isEmpty())
        return -1;
    static constexpr std::array<std::pair<char16_t, char16_t>, 6> brackets{
        {{u'(', u')'}, {u'（', u'）'}, {u'[', u']'}, {u'［', u'］'}, {u'【', u'】'}, {u'〔', u'〕'}}};
    const QChar last = text.back();
    for (const auto& [open, close] : brackets) {
        if (last != QChar(close))
            continue;
        const qsizetype at = text.lastIndexOf(QChar(open));
        return at > 0 && !TrimSpaces(text.first(at)).isEmpty() ? at : -1;
    }
    return -1;
}

// A word that a rank, class or role column holds: 初段, 三級, A組, 師範.
bool isRankWord(QStringView word)
{
    if (word.isEmpty())
        return false;
    const QChar last = word.back();
    if (word.size() >= 2 &&
        (last == u'段' || last == u'級' || last == u'位' || last == u'組' || last == u'班' || last == u'帯'))
        return true;
    return isOneOf(word, {u"師範", u"師範代", u"初心者", u"有段者", u"一般", u"学生", u"主将", u"副将", u"監督",
                          u"コーチ", u"顧問", u"会長", u"副会長", u"幹事", u"会計", u"先生", u"選手"});
}

// The name of an odd spaced line: its words up to the first that holds a digit or a status, or
// its first word alone when that is already a full name with an ideographic space.
QStringView leadingName(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype kept = 0;
    qsizetype pos = 0;
    for (bool first = true; pos < size; first = false) {
        qsizetype end = pos;
        while (end < size && text.at(end) != u' ')
            ++end;
        const QStringView word = text.sliced(pos, end - pos);
        if (!first && (holdsDigit(word) || isStatusWord(word)))
            break;
        kept = end;
        if (word.contains(u'\u3000'))
            break;
        pos = end;
        while (pos < size && text.at(pos) == u' ')
            ++pos;
    }
    return text.first(kept);
}

// True when text may hold `?`, U+001A or U+FFFD, the marks of a character lost on the way, told for
// four code units at a time: a lane of v ^ mark is zero where the mark stands, and a zero lane is
// the one whose top bit survives (lane − 1) & ~lane. Every name is looked at, so the look costs a
// few operations a name and not three comparisons a character.
bool mayHoldMarks(QStringView text)
{
    constexpr quint64 Ones = 0x0001000100010001;
    constexpr quint64 Tops = 0x8000800080008000;
    const auto zeroLane = [](quint64 v) { return ((v - Ones) & ~v & Tops) != 0; };
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = 0;
    for (; at + 4 <= size; at += 4) {
        quint64 v;
        std::memcpy(&v, units + at, sizeof v);
        if (zeroLane(v ^ (Ones * u'?')) || zeroLane(v ^ (Ones * u'\x1a')) || zeroLane(v ^ (Ones * u'\xfffd')))
            return true;
    }
    for (; at < size; ++at) {
        if (units[at] == u'?' || units[at] == u'\x1a' || units[at] == u'\xfffd')
            return true;
    }
    return false;
}

// The names one way of reading the file gives, each person once (the first spelling) and in file
// order, with their readings, and what that way met: lines too long to be a name, names given again,
// and names with a character the encoding could not give.
class Candidates
{
public:
    enum class Text
    {
        AsWritten, // kept as the line has it, spaces around it included
        Trimmed    // without the ASCII and ideographic spaces around it
    };
    enum class Added
    {
        Fresh,
        Again, // the same person as an earlier name
        Blank,
        None // too long, or the list is full
    };

    Added add(QStringView raw, Text text, QStringView reading = {})
    {
        const QStringView view = text == Text::Trimmed ? TrimSpaces(raw) : raw;
        // Composing never shrinks a text below a quarter of its length: a longer one needs no cleaning.
        if (view.size() > 4 * MaxNameLength) {
            if (!IsBlankName(view))
                m_tooLong.note(view);
            return Added::None;
        }
        QString name = clean(view, text);
        if (IsBlankName(name))
            return Added::Blank;
        if (name.size() > MaxNameLength) {
            m_tooLong.note(name);
            return Added::None;
        }
        if (full())
            return Added::None;
        if (!takePerson(name)) {
            m_again.note(name);
            return Added::Again;
        }
        // The decoders give U+FFFD for a code they cannot map and U+001A for a bad byte, which
        // cleaning has just made a space; an export writes `?` for a character its encoding lacks.
        if (mayHoldMarks(view))
            noteMarks(view, name);
        if (!reading.isEmpty() || !m_readings.isEmpty()) {
            if (m_readings.size() != m_names.size() - 1)
                m_readings.resize(m_names.size() - 1);
            QString read = reading.size() > MaxNameLength ? QString() : clean(reading, Text::Trimmed);
            m_readings.append(IsBlankName(read) ? QString() : read);
        }
        return Added::Fresh;
    }

    // Forgets every name: a reading that a line ruled out.
    void reset() { *this = Candidates(); }

    // More names than a list can take: the rest of the file cannot change what is listed.
    bool full() const { return m_names.size() > NameList::MaxCount; }
    const QStringList& names() const { return m_names; }
    QStringList takeNames()
    {
        m_slots.clear();
        return std::move(m_names);
    }
    // One reading a name, or none at all.
    QStringList takeReadings() { return std::move(m_readings); }
    const Seen& tooLong() const { return m_tooLong; }
    const Seen& again() const { return m_again; }
    const Seen& undecodable() const { return m_undecodable; }
    const Seen& question() const { return m_question; }

private:
    // Kept out of add(), which every line of a file passes through: only a damaged name comes here.
    Q_NEVER_INLINE void noteMarks(QStringView view, const QString& name)
    {
        if (view.contains(QChar::ReplacementCharacter) || view.contains(u'\x1a'))
            m_undecodable.note(name);
        if (view.contains(u'?'))
            m_question.note(name);
    }

    static QString clean(QStringView view, Text text)
    {
        QString name = CleanName(view);
        // Control characters at either end have just become spaces.
        if (text == Text::Trimmed) {
            const QStringView trimmed = TrimSpaces(name);
            if (trimmed.size() != name.size())
                name = trimmed.toString();
        }
        return name;
    }

    // Appends name unless the same person is listed: an open-addressing table of indexes into
    // m_names (index + 1, 0 free), keyed by PersonHash, so that a name costs no allocation of its own.
    bool takePerson(const QString& name)
    {
        if (2 * (m_names.size() + 1) > qsizetype(m_slots.size())) {
            std::vector<qint32> grown(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
            for (qsizetype i = 0; i < m_names.size(); ++i)
                grown[freeSlot(grown, PersonHash(m_names.at(i)))] = qint32(i + 1);
            m_slots = std::move(grown);
        }
        const size_t mask = m_slots.size() - 1;
        for (size_t at = PersonHash(name) & mask;; at = (at + 1) & mask) {
            if (m_slots[at] == 0) {
                m_names.append(name);
                m_slots[at] = qint32(m_names.size());
                return true;
            }
            if (SamePerson(m_names.at(m_slots[at] - 1), name))
                return false;
        }
    }

    static size_t freeSlot(const std::vector<qint32>& table, size_t hash)
    {
        const size_t mask = table.size() - 1;
        size_t at = hash & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        return at;
    }

    QStringList m_names;
    QStringList m_readings;
    std::vector<qint32> m_slots;
    Seen m_tooLong;
    Seen m_again;
    Seen m_undecodable;
    Seen m_question;
};

// The ways a file can be read, one Candidates each.
enum class Way
{
    FirstField,
    Numbered,
    Spaced,
    Header
};

// The way that applies, and whether the file reads as plausibly the other way (a spaced file that
// may be whole names or first words and a column), which only the user can settle.
struct Choice
{
    Way way = Way::FirstField;
    bool ask = false;
};

// Reads the lines of a member file into names. Each line gives its member the plain way, the
// text before the first separator of the first line, unless the file plainly says otherwise:
// - a header line (among the first six, below a title) whose first field is a heading names the
//   column of the name, unless that heading turns up again in its column;
// - without a header, a first column of numbers before one column of distinct names;
// - with a space separator, lines of one or two words with no digit: family and given name. Most of
//   the lines must be so; an odd line (three words, a note in brackets, a phone number) is read as
//   the name it plainly holds, not as a reason to read every line another way. Second words that
//   repeat, or that read as ranks or classes, are a column instead: then the first word is the name,
//   and where that is not plain either (a few lines, `山田 初段` / `鈴木 二段`), the user is asked.
// A numbering that opens a line (`1.`, `①`, `(1)`) is set aside before any of these. Whether a file is
// one of these is known only at its end, so each reading is kept while no line rules it out.
class MemberFileParser
{
public:
    void addLine(const QString& raw)
    {
        const qsizetype numbering = numberingLength(raw);
        if (numbering == 0) {
            take(raw);
            return;
        }
        m_numbering.note(raw);
        take(raw.sliced(numbering));
    }

    void finish()
    {
        if (!m_started)
            start();
    }

    bool full() const
    {
        return m_started && m_names.full() && (!m_header || m_headerNames.full()) &&
               (!m_numbered || m_numberedNames.full()) && (!m_spaced || m_spacedNames.full());
    }

    Choice choose() const
    {
        if (m_header)
            return {Way::Header};
        if (m_numbered && !m_numberedNames.names().isEmpty())
            return {Way::Numbered};
        if (!m_spaced || m_fitLines * 2 <= m_fitLines + m_oddLines)
            return {Way::FirstField};
        const qsizetype pairs = m_secondFields;
        const qsizetype values = m_seconds.size();
        const qsizetype repeats = pairs - values;
        if (pairs == 0)
            return {Way::Spaced};
        // A column of ranks or classes takes few values that look alike; given names take many.
        const bool columnLike = values <= MaxColumnValues && (m_allRanks || (pairs >= 2 && m_sameEnding));
        if (columnLike)
            return repeats > 0 ? Choice{Way::FirstField} : Choice{Way::Spaced, true};
        // Given names repeat now and then: one in ten is a namesake's, not a column.
        if (repeats * 10 <= pairs)
            return {Way::Spaced};
        if (values * 2 <= pairs)
            return {Way::FirstField};
        return {Way::Spaced, true};
    }

    Candidates& names(Way way)
    {
        switch (way) {
        case Way::Header:
            return m_headerNames;
        case Way::Numbered:
            return m_numberedNames;
        case Way::Spaced:
            return m_spacedNames;
        case Way::FirstField:
            break;
        }
        return m_names;
    }

    // The first spaced lines of two words, as the line and as its first word.
    const std::vector<std::pair<QString, QString>>& samples() const { return m_samples; }
    bool morePairs() const { return m_secondFields > qsizetype(m_samples.size()); }

    QList<MemberFileReading::Noted> notes(Way way)
    {
        using Note = MemberFileReading::Note;
        QList<MemberFileReading::Noted> notes;
        const auto add = [&](Note note, const Seen& seen) {
            if (seen.count > 0)
                notes.append({note, seen.count, seen.first});
        };
        Candidates& read = names(way);
        if (way == Way::Header) {
            notes.append({Note::Header, 1, m_headerExample});
            add(Note::TitleLines, m_title);
        }
        if (way == Way::Numbered)
            notes.append({Note::NumberSetAside, int(read.names().size()), m_numberedExample});
        else
            add(Note::NumberSetAside, m_numbering);
        if (way == Way::FirstField && m_sep == u' ')
            add(Note::FirstWordOnly, m_firstWordOnly);
        if (way == Way::Spaced) {
            add(Note::WholeLine, m_wholeLine);
            add(Note::AnnotationSetAside, m_annotation);
            add(Note::TrailingWordsSetAside, m_trailing);
            // Said only where odd lines were read past: elsewhere no other reading was in question.
            if (m_oddLines > 0) {
                int namesakes = 0;
                for (const int count : std::as_const(m_families)) {
                    if (count > 1)
                        namesakes += count;
                }
                if (namesakes > 0)
                    notes.append({Note::NamesakesApart, namesakes, m_namesakeExample});
            }
        }
        add(Note::SamePersonAgain, read.again());
        add(Note::TooLong, read.tooLong());
        if (way == Way::Header)
            add(Note::NoName, m_noName);
        add(Note::Undecodable, read.undecodable());
        add(Note::QuestionMark, read.question());
        return notes;
    }

private:
    void take(const QString& line)
    {
        if (m_head.size() < HeadLines && !m_started) {
            m_head.append(line);
            if (m_head.size() == HeadLines)
                start();
            return;
        }
        feed(line);
    }

    void start()
    {
        m_started = true;
        for (qsizetype i = 0; i < m_head.size(); ++i) {
            if (std::optional<Layout> layout = headerLayout(m_head.at(i))) {
                m_layout = std::move(*layout);
                m_header = true;
                m_headerLine = i;
                m_headerExample = example(m_head.at(i));
                for (qsizetype above = 0; above < i; ++above) {
                    if (!IsBlankName(m_head.at(above)))
                        m_title.note(m_head.at(above));
                }
                break;
            }
        }
        const QString sep = m_head.isEmpty() ? QString() : GetSepStr_(m_head.first());
        if (!sep.isEmpty())
            m_sep = sep.at(0);
        m_numbered = !m_sep.isNull();
        m_spaced = m_sep == u' ';
        const QStringList head = std::move(m_head);
        for (qsizetype i = 0; i < head.size(); ++i) {
            m_line = i;
            feed(head.at(i));
        }
    }

    void feed(const QString& line)
    {
        addFirstField(line);
        if (m_numbered)
            addNumbered(line);
        if (m_spaced)
            addSpaced(line);
        if (m_header && m_line > m_headerLine)
            addHeaderLine(line);
        ++m_line;
    }

    void addFirstField(const QString& line)
    {
        QStringView name = line;
        if (!m_sep.isNull()) {
            const qsizetype at = line.indexOf(m_sep);
            if (at >= 0) {
                name = name.first(at);
                if (m_sep == u' ' && !IsBlankName(name) && !IsBlankName(QStringView(line).sliced(at)))
                    m_firstWordOnly.note(line);
            }
        }
        m_names.add(name, Candidates::Text::AsWritten);
    }

    void ruleOutNumbered()
    {
        m_numbered = false;
        m_numberedNames.reset();
    }

    // Every line starts with a number and has its name in the same later column, a different name
    // on each line: a roster with a number column.
    void addNumbered(const QString& line)
    {
        FieldReader fields(line, m_sep);
        std::optional<QStringView> field = fields.next();
        if (isWholeNumber(*field)) {
            int column = 0;
            while ((field = fields.next())) {
                // Spaces in a row are one separator to the eye: columns count only what they hold.
                if (m_sep != u' ' || !IsBlankName(*field))
                    ++column;
                if (!IsBlankName(*field) && !isWholeNumber(*field)) {
                    if ((m_numberedColumn >= 0 && column != m_numberedColumn) || isStatusWord(*field) ||
                        m_numberedNames.add(*field, Candidates::Text::Trimmed) == Candidates::Added::Again) {
                        ruleOutNumbered();
                        return;
                    }
                    if (m_numberedColumn < 0)
                        m_numberedExample = example(line);
                    m_numberedColumn = column;
                    return;
                }
            }
            // A numbered line without a name.
            ruleOutNumbered();
            return;
        }
        // A line of nothing but spaces and separators is an empty line, not one without a number.
        for (; field; field = fields.next()) {
            if (!IsBlankName(*field)) {
                ruleOutNumbered();
                return;
            }
        }
    }

    void ruleOutSpaced()
    {
        m_spaced = false;
        m_spacedNames.reset();
    }

    // A line of one or two words with no digit is a family and a given name written with a space.
    // Any other line is odd: it counts against this reading, and gives the name it plainly holds.
    void addSpaced(const QString& line)
    {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty())
            return;
        // A tab parts columns: the space that made the separator was no separator at all.
        if (trimmed.contains(u'\t')) {
            ruleOutSpaced();
            return;
        }
        QStringView text = trimmed;
        const qsizetype note = annotationStart(text);
        if (note > 0)
            text = text.first(note).trimmed();
        const qsizetype space = text.indexOf(u' ');
        const QStringView first = space < 0 ? text : text.first(space);
        const QStringView rest = space < 0 ? QStringView() : text.sliced(space).trimmed();
        const qsizetype nextSpace = rest.indexOf(u' ');
        const QStringView second = nextSpace < 0 ? rest : rest.first(nextSpace);
        const bool digit = holdsDigit(text);
        const bool fullName = text.contains(u'\u3000');
        if (!digit && nextSpace < 0 && !(fullName && !rest.isEmpty()) && (second.isEmpty() || !isStatusWord(second))) {
            ++m_fitLines;
            if (note > 0)
                m_annotation.note(trimmed);
            if (!second.isEmpty())
                addPair(text, first, second);
            m_spacedNames.add(text, Candidates::Text::Trimmed);
            return;
        }
        ++m_oddLines;
        if (note > 0)
            m_annotation.note(trimmed);
        const QStringView name = leadingName(text);
        if (name.size() == text.size()) {
            m_wholeLine.note(text);
        } else {
            m_trailing.note(text);
        }
        m_spacedNames.add(name, Candidates::Text::Trimmed);
    }

    void addPair(QStringView text, QStringView first, QStringView second)
    {
        ++m_secondFields;
        m_seconds.insert(second.toString());
        if (m_secondFields == 1)
            m_ending = second.back();
        else if (second.back() != m_ending)
            m_sameEnding = false;
        m_allRanks = m_allRanks && isRankWord(second);
        int& family = m_families[first.toString()];
        if (++family == 2 && m_namesakeExample.isEmpty())
            m_namesakeExample = example(text);
        if (m_samples.size() < AskedSamples)
            m_samples.emplace_back(text.toString(), first.toString());
    }

    void addHeaderLine(const QString& line)
    {
        FieldReader fields(line, m_layout.sep);
        QStringView family;
        QStringView given;
        QStringView reading;
        QString familyText; // the fields are views into a buffer that the next field reuses
        QString givenText;
        QString readingText;
        const int last = std::max({m_layout.column, m_layout.given, m_layout.reading});
        for (int index = 0; index <= last; ++index) {
            const std::optional<QStringView> field = fields.next();
            if (!field)
                break;
            if (index == m_layout.column) {
                // Folding keeps the length of a heading but for a character or two: only fields of
                // about its length are folded to be compared.
                const qsizetype length = TrimSpaces(*field).size();
                if (std::abs(length - m_layout.heading.size()) <= 2 && foldHeading(*field) == m_layout.heading) {
                    // The heading again in its column: a plain file whose first line looked like one.
                    m_header = false;
                    m_headerNames.reset();
                    return;
                }
                familyText = field->toString();
            } else if (index == m_layout.given) {
                givenText = field->toString();
            } else if (index == m_layout.reading) {
                readingText = field->toString();
            }
        }
        family = TrimSpaces(familyText);
        given = TrimSpaces(givenText);
        reading = TrimSpaces(readingText);
        Candidates::Added added;
        if (m_layout.kind != Layout::Column && IsBlankName(family))
            added = m_headerNames.add(given, Candidates::Text::Trimmed, reading);
        else if (m_layout.kind == Layout::Column || IsBlankName(given))
            added = m_headerNames.add(family, Candidates::Text::Trimmed, reading);
        else
            added = m_headerNames.add(QString(family.toString() + u'\u3000' + given.toString()),
                                      Candidates::Text::Trimmed, reading);
        if (added == Candidates::Added::Blank && !IsBlankName(line))
            m_noName.note(line);
    }

    QStringList m_head; // the first lines, until it is known whether one is a header
    bool m_started = false;
    qsizetype m_line = 0;
    QChar m_sep;
    Candidates m_names;
    Seen m_numbering;
    Seen m_firstWordOnly;

    bool m_header = false;
    qsizetype m_headerLine = -1;
    Layout m_layout;
    Candidates m_headerNames;
    QString m_headerExample;
    Seen m_title;
    Seen m_noName;

    bool m_numbered = false;
    int m_numberedColumn = -1;
    Candidates m_numberedNames;
    QString m_numberedExample;

    bool m_spaced = false;
    qsizetype m_fitLines = 0;
    qsizetype m_oddLines = 0;
    qsizetype m_secondFields = 0;
    QSet<QString> m_seconds;
    QChar m_ending;
    bool m_sameEnding = true;
    bool m_allRanks = true;
    QHash<QString, int> m_families;
    QString m_namesakeExample;
    std::vector<std::pair<QString, QString>> m_samples;
    Seen m_wholeLine;
    Seen m_annotation;
    Seen m_trailing;
    Candidates m_spacedNames;
};

// Releases the file on every way out, an allocation failure included.
class OpenFile
{
public:
    OpenFile(Host& host, FileHandle handle) : m_host(host), m_handle(handle) {}
    ~OpenFile() { m_host.Close(m_handle); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    FileHandle handle() const { return m_handle; }

private:
    Host& m_host;
    FileHandle m_handle;
};

// The key that keeps the user's answer for one file: a digest of its absolute path, since a path
// holds characters that a settings key cannot.
QString readingKey(const QString& path)
{
    const QByteArray digest =
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("FileReading_") + QString::fromLatin1(digest.toHex().left(16));
}

const QString FirstWords = QStringLiteral("FirstWords");
const QString WholeLines = QStringLiteral("WholeLines");

// Whether a file that reads both ways takes the first word of each line: the answer kept for the
// path, or the user's, which is then kept. A store that cannot be read or written is an error told
// after the reading; the answer still applies this time.
bool firstWordsChosen(Host& host, const QString& path, const std::vector<std::pair<QString, QString>>& samples,
                      bool more, MemberFileReading& reading, QStringList& errors)
{
    const QString key = readingKey(path);
    bool readable = true;
    try {
        const QString kept = host.GetSetting(SettingsApp, SettingsSection, key, QString());
        if (kept == FirstWords || kept == WholeLines)
            return kept == FirstWords;
    } catch (const TavloError& e) {
        errors.append(e.description());
        readable = false;
    }
    QStringList firsts;
    QStringList wholes;
    for (const auto& [whole, first] : samples) {
        wholes.append(example(whole));
        firsts.append(example(first));
    }
    if (more) {
        wholes.append(QStringLiteral("…"));
        firsts.append(QStringLiteral("…"));
    }
    const QString text = QStringLiteral("「%1」の各行は、次の 2 通りに読めます。\n"
                                        "OK：最初の語だけを名前にする（%2）\n"
                                        "キャンセル：行全体を 1 人の名前にする（%3）\n"
                                        "選んだ読み方はこのファイルについて記録し、次からは聞きません。")
                             .arg(path, firsts.join(QStringLiteral("、")), wholes.join(QStringLiteral("、")));
    reading.asked = true;
    const bool first =
        host.MessageBox(text, MsgIcon::Question, MsgButtons::OkCancel, QStringLiteral("確認")) == MsgResult::Ok;
    if (readable) {
        try {
            host.SaveSetting(SettingsApp, SettingsSection, key, first ? FirstWords : WholeLines);
        } catch (const TavloError& e) {
            errors.append(e.description());
        }
    }
    return first;
}

MemberFileReading::Shape shapeOf(Way way)
{
    switch (way) {
    case Way::Header:
        return MemberFileReading::Shape::Header;
    case Way::Numbered:
        return MemberFileReading::Shape::NumberColumn;
    case Way::Spaced:
        return MemberFileReading::Shape::WholeLines;
    case Way::FirstField:
        break;
    }
    return MemberFileReading::Shape::FirstField;
}

// A note as the message words it.
QString noteText(const MemberFileReading::Noted& noted)
{
    using Note = MemberFileReading::Note;
    const QString example = QStringLiteral("（%1）").arg(noted.example);
    const QString count = QString::number(noted.count);
    switch (noted.note) {
    case Note::Header:
        return QStringLiteral("見出し行「%1」").arg(noted.example);
    case Note::TitleLines:
        return QStringLiteral("見出しより上の %1 行").arg(count) + example;
    case Note::NumberSetAside:
        return QStringLiteral("番号を除いた名前 %1 人").arg(count) + example;
    case Note::FirstWordOnly:
        return QStringLiteral("最初の語だけを名前とした行 %1 行").arg(count) + example;
    case Note::WholeLine:
        return QStringLiteral("行全体を名前とした行 %1 行").arg(count) + example;
    case Note::AnnotationSetAside:
        return QStringLiteral("括弧の注記を除いた名前 %1 人").arg(count) + example;
    case Note::TrailingWordsSetAside:
        return QStringLiteral("後ろの語を除いた名前 %1 人").arg(count) + example;
    case Note::NamesakesApart:
        return QStringLiteral("同じ姓でも別の人とした名前 %1 人").arg(count) + example;
    case Note::SamePersonAgain:
        return QStringLiteral("同じ人が重なって除いた行 %1 行").arg(count) + example;
    case Note::TooLong:
        return QStringLiteral("名前が%1文字を超えて読み飛ばした行 %2 行").arg(MaxNameLength).arg(count) + example;
    case Note::NoName:
        return QStringLiteral("名前の欄が空の行 %1 行").arg(count) + example;
    case Note::Undecodable:
        return QStringLiteral("読めない文字を含む名前 %1 件").arg(count) + example;
    case Note::QuestionMark:
        return QStringLiteral("「?」を含む名前 %1 件").arg(count) + example;
    }
    return {};
}

bool isLoss(MemberFileReading::Note note)
{
    using Note = MemberFileReading::Note;
    return note == Note::TooLong || note == Note::NoName || note == Note::Undecodable || note == Note::QuestionMark;
}

} // namespace

const MemberFileReading::Noted* MemberFileReading::find(Note note) const
{
    const auto at = std::find_if(notes.begin(), notes.end(), [&](const Noted& n) { return n.note == note; });
    return at == notes.end() ? nullptr : &*at;
}

MemberFileReading ReadMemberFile(Host& host, NameList& members, const QString& path)
{
    MemberFileReading reading;
    reading.path = path;
    if (path.isEmpty())
        return reading;
    FileHandle handle = 0;
    try {
        handle = host.OpenForInput(path);
    } catch (const TavloError& e) {
        ShowError(host, e.description());
        return reading;
    }
    QStringList names;
    QStringList readings;
    QStringList errors;
    {
        MemberFileParser parser;
        {
            const OpenFile file(host, handle);
            try {
                while (!host.AtEnd(file.handle()) && !parser.full())
                    parser.addLine(host.ReadLine(file.handle()));
            } catch (const TavloError& e) {
                // What was read before the failure is kept.
                errors.append(e.description());
            }
        }
        parser.finish();
        Choice choice = parser.choose();
        if (choice.ask && firstWordsChosen(host, path, parser.samples(), parser.morePairs(), reading, errors))
            choice.way = Way::FirstField;
        reading.shape = shapeOf(choice.way);
        reading.notes = parser.notes(choice.way);
        Candidates& read = parser.names(choice.way);
        names = read.takeNames();
        readings = read.takeReadings();
    }
    const QStringList before = members.names();
    try {
        members.clear();
        members.appendAll(names, readings);
    } catch (const TavloError& e) {
        errors.append(e.description());
    } catch (...) {
        // Out of memory, say: the members stay as they were.
        members.setNames(before);
        throw;
    }
    for (const QString& error : errors)
        ShowError(host, error);
    return reading;
}

void TellMemberFileReading(Host& host, const MemberFileReading& reading, MemberFileNotes which)
{
    QStringList parts;
    for (const MemberFileReading::Noted& noted : reading.notes) {
        if (which == MemberFileNotes::All || isLoss(noted.note))
            parts.append(noteText(noted));
    }
    if (parts.isEmpty())
        return;
    host.MessageBox(QStringLiteral("登録ファイルを次のように読み込みました。\n%1\n%2\n"
                                   "読み方が違うときは、ファイルを直してから Read をもう一度押してください。")
                        .arg(parts.join(u'・'), reading.path),
                    MsgIcon::Information, MsgButtons::Ok);
}
