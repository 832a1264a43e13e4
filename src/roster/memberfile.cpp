// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "memberfile.h"

#include "host.h"
#include "namecleaner.h"
#include "namelist.h"
#include "separator.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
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

// A first field is a heading when it is one, or when its first word is (`"番号, 枝番"`).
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
        std::find_if(folded.begin(), folded.end(), [](QChar c) { return c.isSpace() || c.isPunct(); }) - folded.begin();
    return end > 0 && end < folded.size() && heading(QStringView(folded).first(end));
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

// The names one way of reading the file gives, each person once (the first spelling) and in file
// order, with their readings and the lines it skipped because their name was too long.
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
        None   // blank or too long
    };

    Added add(QStringView raw, Text text, QStringView reading = {})
    {
        const QStringView view = text == Text::Trimmed ? TrimSpaces(raw) : raw;
        // Composing never shrinks a text below a quarter of its length: a longer one needs no cleaning.
        if (view.size() > 4 * MaxNameLength) {
            if (!IsBlankName(view))
                ++m_tooLong;
            return Added::None;
        }
        QString name = clean(view, text);
        if (IsBlankName(name))
            return Added::None;
        if (name.size() > MaxNameLength) {
            ++m_tooLong;
            return Added::None;
        }
        if (full())
            return Added::None;
        if (!takePerson(name))
            return Added::Again;
        if (!reading.isEmpty() || !m_readings.isEmpty()) {
            if (m_readings.size() != m_names.size() - 1)
                m_readings.resize(m_names.size() - 1);
            QString read = reading.size() > MaxNameLength ? QString() : clean(reading, Text::Trimmed);
            m_readings.append(IsBlankName(read) ? QString() : read);
        }
        return Added::Fresh;
    }

    // Forgets every name: a reading that a line ruled out.
    void reset()
    {
        m_slots.clear();
        m_names.clear();
        m_readings.clear();
        m_tooLong = 0;
    }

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
    int tooLong() const { return m_tooLong; }

private:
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
    int m_tooLong = 0;
};

// Reads the lines of a member file into names. Each line gives its member the Part's own way, the
// text before the first separator of the first line, unless the file plainly says otherwise:
// - a header line (among the first six, below a title) whose first field is a heading names the
//   column of the name, unless that heading turns up again in its column;
// - without a header, a first column of numbers before one column of distinct names;
// - with a space separator, lines of two words that read as family and given name.
// Whether a file is one of these is known only at its end, so each reading is kept while no line
// rules it out.
class MemberFileParser
{
public:
    void addLine(const QString& line)
    {
        if (m_head.size() < HeadLines && !m_started) {
            m_head.append(line);
            if (m_head.size() == HeadLines)
                start();
            return;
        }
        feed(line);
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

    // The reading that applies to the lines seen so far.
    Candidates& result()
    {
        if (m_header)
            return m_headerNames;
        if (m_numbered && !m_numberedNames.names().isEmpty())
            return m_numberedNames;
        if (m_spaced && m_secondFields > 0 && (m_secondFields - qsizetype(m_seconds.size())) * 10 <= m_secondFields)
            return m_spacedNames;
        return m_names;
    }

private:
    void start()
    {
        m_started = true;
        for (qsizetype i = 0; i < m_head.size(); ++i) {
            if (std::optional<Layout> layout = headerLayout(m_head.at(i))) {
                m_layout = std::move(*layout);
                m_header = true;
                m_headerLine = i;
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
            if (at >= 0)
                name = name.first(at);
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
        m_seconds.clear();
    }

    // A line of one or two words with no digit: a family and a given name written with a space.
    void addSpaced(const QString& line)
    {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty())
            return;
        const qsizetype space = trimmed.indexOf(u' ');
        QStringView second;
        if (space >= 0) {
            second = trimmed.sliced(space).trimmed();
            if (second.contains(u' ')) {
                ruleOutSpaced();
                return;
            }
        }
        if (holdsDigit(trimmed) || trimmed.contains(u'\u3000') || trimmed.contains(u'\t') ||
            (!second.isEmpty() && isStatusWord(second))) {
            ruleOutSpaced();
            return;
        }
        if (!second.isEmpty()) {
            ++m_secondFields;
            m_seconds.insert(second.toString());
        }
        m_spacedNames.add(trimmed, Candidates::Text::Trimmed);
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
        if (m_layout.kind != Layout::Column && IsBlankName(family))
            m_headerNames.add(given, Candidates::Text::Trimmed, reading);
        else if (m_layout.kind == Layout::Column || IsBlankName(given))
            m_headerNames.add(family, Candidates::Text::Trimmed, reading);
        else
            m_headerNames.add(QString(family.toString() + u'\u3000' + given.toString()), Candidates::Text::Trimmed,
                              reading);
    }

    QStringList m_head; // the first lines, until it is known whether one is a header
    bool m_started = false;
    qsizetype m_line = 0;
    QChar m_sep;
    Candidates m_names;

    bool m_header = false;
    qsizetype m_headerLine = -1;
    Layout m_layout;
    Candidates m_headerNames;

    bool m_numbered = false;
    int m_numberedColumn = -1;
    Candidates m_numberedNames;

    bool m_spaced = false;
    qsizetype m_secondFields = 0;
    QSet<QString> m_seconds;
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

} // namespace

void ReadMemberFile(Host& host, NameList& members, const QString& path)
{
    if (path.isEmpty())
        return;
    FileHandle handle = 0;
    try {
        handle = host.OpenForInput(path);
    } catch (const TavloError& e) {
        ShowError(host, e.description());
        return;
    }
    QStringList names;
    QStringList readings;
    int tooLong = 0;
    QStringList errors;
    {
        MemberFileParser parser;
        const OpenFile file(host, handle);
        try {
            while (!host.AtEnd(file.handle()) && !parser.full())
                parser.addLine(host.ReadLine(file.handle()));
        } catch (const TavloError& e) {
            // What was read before the failure is kept.
            errors.append(e.description());
        }
        parser.finish();
        Candidates& read = parser.result();
        tooLong = read.tooLong();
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
    if (tooLong > 0) {
        host.MessageBox(
            QStringLiteral("名前が%1文字を超える行を %2 行読み飛ばしました。ファイルの内容を確認してください。\n%3")
                .arg(MaxNameLength)
                .arg(tooLong)
                .arg(path),
            MsgIcon::Information, MsgButtons::Ok);
    }
}
