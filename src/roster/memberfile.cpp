// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "memberfile.h"

#include "host.h"
#include "namecleaner.h"
#include "namelist.h"
#include "separator.h"

#include <QSet>

#include <array>
#include <optional>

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

// A heading as it is compared: without the spaces around it, width and letter case folded.
QString foldHeading(QStringView field)
{
    return TrimSpaces(field).toString().normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool isOneOf(const QString& folded, std::initializer_list<const char16_t*> headings)
{
    for (const char16_t* heading : headings) {
        if (folded == QStringView(heading))
            return true;
    }
    return false;
}

bool isNameHeading(const QString& folded)
{
    return isOneOf(folded, {u"氏名", u"名前", u"お名前", u"なまえ", u"選手名", u"会員名", u"参加者", u"参加者名",
                            u"登録者", u"登録者名", u"name", u"full name"});
}

bool isFamilyHeading(const QString& folded)
{
    return isOneOf(folded, {u"姓", u"氏", u"last name", u"family name"});
}

bool isGivenHeading(const QString& folded)
{
    return isOneOf(folded, {u"名", u"first name", u"given name"});
}

// How a line gives its member's name.
struct Layout
{
    enum Kind
    {
        FirstField, // the text before the first separator, or the whole line
        Column,     // the field under the name heading
        FamilyGiven // family and given name fields, joined by an ideographic space
    } kind = FirstField;
    int column = 0;
    int given = -1;
};

// A header line names the column of the name, or the columns of family and given name.
std::optional<Layout> headerLayout(const QString& line, QChar sep)
{
    FieldReader fields(line, sep);
    int family = -1;
    int given = -1;
    int index = 0;
    while (const std::optional<QStringView> field = fields.next()) {
        const QString folded = foldHeading(*field);
        if (isNameHeading(folded))
            return Layout{Layout::Column, index};
        if (family < 0 && isFamilyHeading(folded))
            family = index;
        else if (given < 0 && isGivenHeading(folded))
            given = index;
        ++index;
    }
    if (family >= 0 && given >= 0)
        return Layout{Layout::FamilyGiven, family, given};
    return std::nullopt;
}

// The names one way of reading the file gives, each once and in file order, with the lines it
// skipped because their name was too long.
class Candidates
{
public:
    enum class Text
    {
        AsWritten, // kept as the line has it, spaces around it included
        Trimmed    // without the ASCII and ideographic spaces around it
    };

    void add(QStringView raw, Text text)
    {
        const QStringView view = text == Text::Trimmed ? TrimSpaces(raw) : raw;
        // NFC never shrinks a text below a quarter of its length: a longer one needs no cleaning.
        if (view.size() > 4 * MaxNameLength) {
            if (!IsBlankName(view))
                ++m_tooLong;
            return;
        }
        QString name = CleanName(view);
        // Control characters at either end have just become spaces.
        if (text == Text::Trimmed) {
            const QStringView trimmed = TrimSpaces(name);
            if (trimmed.size() != name.size())
                name = trimmed.toString();
        }
        if (IsBlankName(name))
            return;
        if (name.size() > MaxNameLength) {
            ++m_tooLong;
            return;
        }
        if (full() || m_seen.contains(name))
            return;
        m_seen.insert(name);
        m_names.append(name);
    }

    // More names than a list can take: the rest of the file cannot change what is listed.
    bool full() const { return m_names.size() > NameList::MaxCount; }
    const QStringList& names() const { return m_names; }
    QStringList takeNames()
    {
        m_seen.clear();
        return std::move(m_names);
    }
    int tooLong() const { return m_tooLong; }

private:
    QStringList m_names;
    QSet<QString> m_seen;
    int m_tooLong = 0;
};

// Reads the lines of a member file into names. The first line decides the separator and whether
// a header names the columns. Without a header, a file whose every line starts with a number is
// read from the first field after it that is not a number; as that is known only at the end, both
// readings are kept until a line rules the numbered one out.
class MemberFileParser
{
public:
    void addLine(const QString& line)
    {
        if (m_first) {
            m_first = false;
            const QString sep = GetSepStr_(line);
            if (!sep.isEmpty()) {
                m_sep = sep.at(0);
                if (const std::optional<Layout> header = headerLayout(line, m_sep)) {
                    m_layout = *header;
                    m_numbered = false;
                    return;
                }
            } else {
                m_numbered = false;
            }
        }
        switch (m_layout.kind) {
        case Layout::FirstField:
            addFirstField(line);
            break;
        case Layout::Column:
            addColumn(line);
            break;
        case Layout::FamilyGiven:
            addFamilyGiven(line);
            break;
        }
    }

    bool full() const { return m_names.full() && (!m_numbered || m_numberedNames.full()); }

    // The reading that applies to the lines seen so far.
    Candidates& result() { return m_numbered && !m_numberedNames.names().isEmpty() ? m_numberedNames : m_names; }

private:
    void addFirstField(const QString& line)
    {
        QStringView name = line;
        if (!m_sep.isNull()) {
            const qsizetype at = line.indexOf(m_sep);
            if (at >= 0)
                name = name.first(at);
        }
        m_names.add(name, Candidates::Text::AsWritten);
        if (m_numbered)
            addNumbered(line);
    }

    void addNumbered(const QString& line)
    {
        FieldReader fields(line, m_sep);
        std::optional<QStringView> field = fields.next();
        if (isWholeNumber(*field)) {
            while ((field = fields.next())) {
                if (!IsBlankName(*field) && !isWholeNumber(*field)) {
                    m_numberedNames.add(*field, Candidates::Text::Trimmed);
                    return;
                }
            }
            return;
        }
        // A line of nothing but spaces and separators is an empty line, not one without a number.
        for (; field; field = fields.next()) {
            if (!IsBlankName(*field)) {
                m_numbered = false;
                m_numberedNames = Candidates();
                return;
            }
        }
    }

    void addColumn(const QString& line)
    {
        FieldReader fields(line, m_sep);
        if (!fields.skip(m_layout.column))
            return;
        if (const std::optional<QStringView> field = fields.next())
            m_names.add(*field, Candidates::Text::Trimmed);
    }

    void addFamilyGiven(const QString& line)
    {
        FieldReader fields(line, m_sep);
        QString family;
        QString given;
        const int last = std::max(m_layout.column, m_layout.given);
        for (int index = 0; index <= last; ++index) {
            const std::optional<QStringView> field = fields.next();
            if (!field)
                break;
            if (index == m_layout.column)
                family = TrimSpaces(*field).toString();
            else if (index == m_layout.given)
                given = TrimSpaces(*field).toString();
        }
        if (IsBlankName(family))
            m_names.add(given, Candidates::Text::Trimmed);
        else if (IsBlankName(given))
            m_names.add(family, Candidates::Text::Trimmed);
        else
            m_names.add(QString(family + u'\u3000' + given), Candidates::Text::Trimmed);
    }

    bool m_first = true;
    QChar m_sep;
    Layout m_layout;
    bool m_numbered = true; // every line so far starts with a number
    Candidates m_names;
    Candidates m_numberedNames;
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
        Candidates& read = parser.result();
        tooLong = read.tooLong();
        names = read.takeNames();
    }
    const QStringList before = members.names();
    try {
        members.clear();
        members.appendAll(names);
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
