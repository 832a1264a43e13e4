// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "workbookreader.h"

#include "celladdress.h"
#include "sheeterror.h"
#include "textinput.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <optional>

namespace {

// Turns an XML Spreadsheet document into a Workbook in a single forward pass. WorkbookReader
// checks the size and hands the bytes to a Parser, whose run() walks the root's children and sends
// each to its read method; all of them move the same stream cursor, so each must leave it on the
// end tag of the element it was given. Styles are stored raw and flattened through their parents
// when first used, so they have to come before the worksheets that name them. Print titles are
// collected on the way and applied last, once the sheets exist. Failures leave as a SheetError.
const QString ssNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString xNs = QStringLiteral("urn:schemas-microsoft-com:office:excel");

// The most cells, rows and columns a workbook may give properties to: hundreds of times what the
// template takes, few enough that a few bytes of spans and merges cannot make reading take long.
constexpr qint64 maxCellWrites = qint64(1) << 18;
// Limits that keep a hostile file from taking long: formatting inside a cell's text nests a few
// levels, a template has three sheets and style chains of one or two.
constexpr int maxTextDepth = 64;
constexpr int maxSheets = 256;
constexpr int maxStyleChain = 64;

// The properties a style element writes; the others come from its parent chain.
struct StyleEntry
{
    // The ID of the parent style; empty when there is none, which ends the walk in resolve().
    QString parent;
    // An optional without a value means that the style does not write the property, which is
    // different from writing false, 0 or an empty text: only a written value replaces the
    // inherited one.
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline;
    std::optional<QString> fontColor;
    std::optional<HorizontalAlign> horizontal;
    std::optional<VerticalAlign> vertical;
    std::optional<bool> wrapText;
    std::optional<bool> shrinkToFit;
    std::optional<int> indent;
    // Indexed by Edge. An edge is inherited as a whole: a style that writes only a weight for its
    // left edge also replaces the parent's line and colour there.
    std::array<std::optional<CellBorder>, 4> borders;
    // A value holding an empty string means "no fill" and overrides a parent's fill; no value at
    // all inherits it.
    std::optional<QString> fillColor;

    // Lays the written properties over style and leaves the others alone. resolve() calls it from
    // the topmost ancestor down, so the style nearest to the cell has the last word.
    void applyTo(CellStyle& style) const
    {
        auto set = [](auto& target, const auto& value) {
            if (value)
                target = *value;
        };
        set(style.fontName, fontName);
        set(style.fontSize, fontSize);
        set(style.bold, bold);
        set(style.italic, italic);
        set(style.underline, underline);
        set(style.fontColor, fontColor);
        set(style.horizontal, horizontal);
        set(style.vertical, vertical);
        set(style.wrapText, wrapText);
        set(style.shrinkToFit, shrinkToFit);
        set(style.indent, indent);
        for (size_t i = 0; i < borders.size(); ++i)
            set(style.borders[i], borders[i]);
        set(style.fillColor, fillColor);
    }
};

// Holds the cursor and everything gathered from one document. An instance is good for one run(),
// because the stream is used up and the workbook is moved out at the end.
class Parser
{
public:
    Parser(const QByteArray& bytes, const QString& name) : m_xml(bytes), m_name(name) {}

    Workbook run();

private:
    [[noreturn]] void fail(const QString& what);
    // Fails with the XML reader's own error, in the user's words.
    [[noreturn]] void failXml();
    QString attr(const QString& ns, const QString& name) const;
    bool has(const QString& ns, const QString& name) const;
    int intAttr(const QString& ns, const QString& name, int fallback, int min, int max);
    // A length or size from 0 to 10000, or fallback when the attribute is absent.
    double pointsAttr(const QString& ns, const QString& name, double fallback);
    bool boolAttr(const QString& ns, const QString& name, bool fallback);
    bool isSs(const char16_t* localName) const;
    bool isX(const char16_t* localName) const;
    // Counts cells about to be written against the workbook's allowance.
    void spend(qint64 cells);
    // Advances to the next start element inside the current one; false at its end.
    bool nextChild();

    // The read methods are entered with the cursor on their element's start tag and return with it
    // on the matching end tag; nextChild() in the caller relies on this to tell the next sibling
    // from the parent's end.
    void readStyles();
    void readStyle();
    void readAlignment(StyleEntry& entry);
    void readBorders(StyleEntry& entry);
    void readFont(StyleEntry& entry);
    void readInterior(StyleEntry& entry);
    // The value the format's name stands for; fails naming the attribute when the format has no such name.
    template <typename T> T named(const QString& attribute, const QString& value, T (*from)(const QString&, bool&));
    void readWorksheet();
    void readTable(Sheet& sheet);
    void readRow(Sheet& sheet, int row, int span);
    void readOptions(Sheet& sheet);
    void readPageSetup(PageSetup& setup);
    void readPrint(PageSetup& setup);
    // The reference points into m_resolved, and a later call may insert there and move the
    // entries, so use it up before resolving another style.
    const CellStyle& resolve(const QString& id);
    // The text of the current element and of all elements inside it, read without recursion.
    QString readText();
    void readNames(const QString& sheet);
    void applyPrintTitles();

    QXmlStreamReader m_xml;
    QString m_name;
    // Styles as written, by ID. They stay unflattened because a style may name a parent that
    // appears later in the document.
    QHash<QString, StyleEntry> m_entries;
    // Flattened styles, filled on demand by resolve() so that a style used by thousands of cells
    // is worked out once.
    QHash<QString, CellStyle> m_resolved;
    QHash<QString, int> m_chainLength; // of each resolved style, itself included
    struct PrintTitles
    {
        QString sheet; // the worksheet whose Names held it; empty at workbook level
        QString refersTo;
    };
    // Filled by readNames() in document order and used only by applyPrintTitles().
    QList<PrintTitles> m_printTitles;
    // The base below every style chain and the format given to new sheets. It starts with just a
    // font name set by run(), and readStyles() replaces it when the document has a style called
    // Default.
    CellStyle m_default;
    Workbook m_book;
    // A running total for the whole workbook, never reset between sheets.
    qint64 m_cellWrites = 0;
};

void Parser::failXml()
{
    // The cases need no break, since fail() throws and never returns.
    switch (m_xml.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        fail(QStringLiteral("ファイルが途中で終わっています"));
    case QXmlStreamReader::UnexpectedElementError:
        fail(QStringLiteral("思いがけない要素 %1 があります").arg(m_xml.name()));
    default:
        fail(QStringLiteral("XML の書き方が正しくありません (%1 桁目)").arg(m_xml.columnNumber()));
    }
}

void Parser::fail(const QString& what)
{
    // The line number is wherever the cursor stands now, so a failure should be raised before
    // reading on past the offending element.
    throw SheetError(QStringLiteral("%1 の %2 行目を読めません: %3").arg(m_name).arg(m_xml.lineNumber()).arg(what));
}

QString Parser::attr(const QString& ns, const QString& name) const
{
    return m_xml.attributes().value(ns, name).toString();
}

bool Parser::has(const QString& ns, const QString& name) const
{
    // Tells an absent attribute from an empty one, which attr() cannot: it gives an empty string
    // for both.
    return m_xml.attributes().hasAttribute(ns, name);
}

int Parser::intAttr(const QString& ns, const QString& name, int fallback, int min, int max)
{
    if (!has(ns, name))
        return fallback;
    bool ok = false;
    const int value = attr(ns, name).trimmed().toInt(&ok);
    // Both bounds are included. Text that is not a whole number, such as "1.5" or an empty value,
    // fails instead of falling back.
    if (!ok || value < min || value > max)
        fail(QStringLiteral("%1 の値 \"%2\"").arg(name, attr(ns, name)));
    return value;
}

double Parser::pointsAttr(const QString& ns, const QString& name, double fallback)
{
    if (!has(ns, name))
        return fallback;
    bool ok = false;
    const double value = attr(ns, name).trimmed().toDouble(&ok);
    // Written so that "nan", which toDouble() takes, fails too.
    if (!ok || !(value >= 0 && value <= 10000))
        fail(QStringLiteral("%1 の値 \"%2\"").arg(name, attr(ns, name)));
    return value;
}

bool Parser::boolAttr(const QString& ns, const QString& name, bool fallback)
{
    if (!has(ns, name))
        return fallback;
    const QString value = attr(ns, name).trimmed();
    // Only "1" and "true" in any case count as true; any other text reads as false without
    // failing.
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
}

bool Parser::isSs(const char16_t* localName) const
{
    // Compares the namespace URI and not the prefix, so it makes no difference which prefix the
    // document binds to it.
    return m_xml.namespaceUri() == ssNs && m_xml.name() == QStringView(localName);
}

bool Parser::isX(const char16_t* localName) const
{
    return m_xml.namespaceUri() == xNs && m_xml.name() == QStringView(localName);
}

void Parser::spend(qint64 cells)
{
    // Callers pay before they start writing, so an oversized span or merge is refused before its
    // loop runs. The parameter is 64 bits wide because a merged area times a row span can exceed
    // an int.
    m_cellWrites += cells;
    if (m_cellWrites > maxCellWrites)
        fail(QStringLiteral("セルが多すぎます (%1 を超えます)").arg(maxCellWrites));
}

bool Parser::nextChild()
{
    // atEnd() also turns true on a reader error, so the loop stops for malformed input as well and
    // the check after it tells the two apart.
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            // This is the parent's end tag only if the previous child was consumed whole. A caller
            // that neither reads a child to its end nor skips it would take the child's end for
            // the parent's and stop early.
            return false;
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("DTD は受け付けません"));
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("実体参照 &%1; は受け付けません").arg(m_xml.name()));
        default:
            break;
        }
    }
    if (m_xml.hasError())
        failXml();
    return false;
}

Workbook Parser::run()
{
    // The prolog: anything before the root element, a DTD refused.
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("DTD は受け付けません"));
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    if (m_xml.hasError())
        failXml();
    // Also reached when the prolog loop ran out without finding a root element.
    if (m_xml.tokenType() != QXmlStreamReader::StartElement || !isSs(u"Workbook"))
        fail(QStringLiteral("XML スプレッドシートのワークブックではありません"));

    // Set before any style is read, so that a Default style without a font name, or a document
    // without styles, still has one.
    m_default.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    while (nextChild()) {
        // The order of the elements matters: a Worksheet copies m_default when it begins and looks
        // its style IDs up at once, so Styles must already have been read. Names may come before
        // the sheets they refer to, as they are only stored here.
        if (isSs(u"Styles"))
            readStyles();
        else if (isSs(u"Worksheet"))
            readWorksheet();
        else if (isSs(u"Names"))
            readNames(QString());
        else
            m_xml.skipCurrentElement();
    }
    // Anything after the root element must still be well formed.
    while (!m_xml.atEnd())
        m_xml.readNext();
    if (m_xml.hasError())
        failXml();
    if (m_book.count() == 0)
        fail(QStringLiteral("ワークシートがありません"));
    // Has to wait until here, because a workbook-level name can refer to a sheet that is read
    // after it.
    applyPrintTitles();
    return std::move(m_book);
}

void Parser::readStyles()
{
    while (nextChild()) {
        if (isSs(u"Style"))
            readStyle();
        else
            m_xml.skipCurrentElement();
    }
    // Anything flattened earlier was built on the previous default, so it is dropped before the
    // default changes.
    m_resolved.clear();
    m_chainLength.clear();
    if (m_entries.contains(QStringLiteral("Default")))
        m_default = resolve(QStringLiteral("Default"));
}

// The value a name stands for, or fallback with ok false for a name the format does not have.
template <typename T> T lookUp(const QHash<QString, T>& names, const QString& value, T fallback, bool& ok)
{
    // The lookup is exact, including case: "center" is not "Center".
    const auto it = names.constFind(value);
    ok = it != names.constEnd();
    return ok ? it.value() : fallback;
}

HorizontalAlign horizontalFrom(const QString& value, bool& ok)
{
    static const QHash<QString, HorizontalAlign> names{
        {QStringLiteral("Automatic"), HorizontalAlign::General},
        {QStringLiteral("General"), HorizontalAlign::General},
        {QStringLiteral("Left"), HorizontalAlign::Left},
        {QStringLiteral("Center"), HorizontalAlign::Center},
        {QStringLiteral("Right"), HorizontalAlign::Right},
        {QStringLiteral("Fill"), HorizontalAlign::Fill},
        {QStringLiteral("Justify"), HorizontalAlign::Justify},
        {QStringLiteral("CenterAcrossSelection"), HorizontalAlign::CenterAcrossSelection},
        {QStringLiteral("Distributed"), HorizontalAlign::Distributed},
        {QStringLiteral("JustifyDistributed"), HorizontalAlign::Distributed},
    };
    return lookUp(names, value, HorizontalAlign::General, ok);
}

VerticalAlign verticalFrom(const QString& value, bool& ok)
{
    static const QHash<QString, VerticalAlign> names{
        {QStringLiteral("Automatic"), VerticalAlign::Bottom},
        {QStringLiteral("Bottom"), VerticalAlign::Bottom},
        {QStringLiteral("Top"), VerticalAlign::Top},
        {QStringLiteral("Center"), VerticalAlign::Center},
        {QStringLiteral("Justify"), VerticalAlign::Justify},
        {QStringLiteral("Distributed"), VerticalAlign::Distributed},
        {QStringLiteral("JustifyDistributed"), VerticalAlign::Distributed},
    };
    return lookUp(names, value, VerticalAlign::Bottom, ok);
}

BorderLine lineFrom(const QString& value, bool& ok)
{
    static const QHash<QString, BorderLine> names{
        {QStringLiteral("None"), BorderLine::None},
        {QStringLiteral("Continuous"), BorderLine::Continuous},
        {QStringLiteral("Dash"), BorderLine::Dash},
        {QStringLiteral("Dot"), BorderLine::Dot},
        {QStringLiteral("DashDot"), BorderLine::DashDot},
        {QStringLiteral("DashDotDot"), BorderLine::DashDotDot},
        {QStringLiteral("SlantDashDot"), BorderLine::SlantDashDot},
        {QStringLiteral("Double"), BorderLine::Double},
    };
    return lookUp(names, value, BorderLine::None, ok);
}

void Parser::readStyle()
{
    // The attributes are taken before the first nextChild(), because they belong to the start tag
    // the cursor is on and are gone once it moves.
    const QString id = attr(ssNs, QStringLiteral("ID"));
    if (id.isEmpty())
        fail(QStringLiteral("ss:ID のないスタイル"));
    if (m_entries.contains(id))
        fail(QStringLiteral("スタイル %1 が二つあります").arg(id));
    StyleEntry entry;
    entry.parent = attr(ssNs, QStringLiteral("Parent"));
    while (nextChild()) {
        if (isSs(u"Alignment"))
            readAlignment(entry);
        else if (isSs(u"Borders"))
            readBorders(entry);
        else if (isSs(u"Font"))
            readFont(entry);
        else if (isSs(u"Interior"))
            readInterior(entry);
        else
            m_xml.skipCurrentElement();
    }
    // Parents are not checked here; a missing or circular one is reported by resolve() when the
    // style is used, so an unused broken style does no harm.
    m_entries.insert(id, entry);
}

// Joins the name tables to fail(): the free functions only report through ok, since they have no
// access to the cursor for the line number. T is deduced from the function passed in.
template <typename T> T Parser::named(const QString& attribute, const QString& value, T (*from)(const QString&, bool&))
{
    bool ok = true;
    const T result = from(value, ok);
    if (!ok)
        fail(QStringLiteral("ss:%1 の値 \"%2\"").arg(attribute, value));
    return result;
}

void Parser::readAlignment(StyleEntry& entry)
{
    const QString horizontal = QStringLiteral("Horizontal");
    // The has() checks keep an absent attribute unset in the entry; without them every Alignment
    // element would overwrite the parent's values with fallbacks.
    if (has(ssNs, horizontal))
        entry.horizontal = named(horizontal, attr(ssNs, horizontal), horizontalFrom);
    const QString vertical = QStringLiteral("Vertical");
    if (has(ssNs, vertical))
        entry.vertical = named(vertical, attr(ssNs, vertical), verticalFrom);
    if (has(ssNs, QStringLiteral("WrapText")))
        entry.wrapText = boolAttr(ssNs, QStringLiteral("WrapText"), false);
    if (has(ssNs, QStringLiteral("ShrinkToFit")))
        entry.shrinkToFit = boolAttr(ssNs, QStringLiteral("ShrinkToFit"), false);
    if (has(ssNs, QStringLiteral("Indent")))
        entry.indent = intAttr(ssNs, QStringLiteral("Indent"), 0, 0, 250);
    m_xml.skipCurrentElement();
}

void Parser::readBorders(StyleEntry& entry)
{
    static const QHash<QString, Edge> positions{{QStringLiteral("Left"), Edge::Left},
                                                {QStringLiteral("Top"), Edge::Top},
                                                {QStringLiteral("Right"), Edge::Right},
                                                {QStringLiteral("Bottom"), Edge::Bottom}};
    while (nextChild()) {
        if (!isSs(u"Border")) {
            m_xml.skipCurrentElement();
            continue;
        }
        const QString position = attr(ssNs, QStringLiteral("Position"));
        const auto edge = positions.constFind(position);
        const QString line = attr(ssNs, QStringLiteral("LineStyle"));
        CellBorder border;
        // A Border without LineStyle counts as "None", which still replaces an inherited line on
        // that edge.
        border.line = named(QStringLiteral("LineStyle"), line.isEmpty() ? QStringLiteral("None") : line, lineFrom);
        border.weight = intAttr(ssNs, QStringLiteral("Weight"), 0, 0, 3);
        border.color = attr(ssNs, QStringLiteral("Color"));
        // Diagonal positions are known but not kept, so they pass silently. Anything else outside
        // the table fails, a missing Position included, as an empty text does not start with
        // "Diagonal".
        if (edge != positions.constEnd())
            entry.borders[size_t(edge.value())] = border;
        else if (!position.startsWith(QStringLiteral("Diagonal")))
            fail(QStringLiteral("ss:Position の値 \"%1\"").arg(position));
        m_xml.skipCurrentElement();
    }
}

void Parser::readFont(StyleEntry& entry)
{
    if (has(ssNs, QStringLiteral("FontName")))
        entry.fontName = attr(ssNs, QStringLiteral("FontName"));
    if (has(ssNs, QStringLiteral("Size"))) {
        // The fallback is never used, as the attribute is known to exist. pointsAttr() has already
        // refused text that is not a number; the narrower range from 1 to 409 is checked next.
        const double size = pointsAttr(ssNs, QStringLiteral("Size"), 11);
        if (size < 1 || size > 409)
            fail(QStringLiteral("ss:Size の値 \"%1\"").arg(attr(ssNs, QStringLiteral("Size"))));
        entry.fontSize = size;
    }
    if (has(ssNs, QStringLiteral("Bold")))
        entry.bold = boolAttr(ssNs, QStringLiteral("Bold"), false);
    if (has(ssNs, QStringLiteral("Italic")))
        entry.italic = boolAttr(ssNs, QStringLiteral("Italic"), false);
    // Every kind of underline becomes plain true; just the exact text "None" switches off an
    // inherited one.
    if (has(ssNs, QStringLiteral("Underline")))
        entry.underline = attr(ssNs, QStringLiteral("Underline")) != u"None";
    if (has(ssNs, QStringLiteral("Color")))
        entry.fontColor = attr(ssNs, QStringLiteral("Color"));
    m_xml.skipCurrentElement();
}

void Parser::readInterior(StyleEntry& entry)
{
    const QString pattern = attr(ssNs, QStringLiteral("Pattern"));
    // Either attribute is enough to set the fill. Pattern "None" gives the empty colour even when
    // a Color is written beside it, and a Pattern without a Color gives an empty colour too.
    if (has(ssNs, QStringLiteral("Color")) || has(ssNs, QStringLiteral("Pattern")))
        entry.fillColor = pattern == u"None" ? QString() : attr(ssNs, QStringLiteral("Color"));
    m_xml.skipCurrentElement();
}

const CellStyle& Parser::resolve(const QString& id)
{
    const auto done = m_resolved.constFind(id);
    if (done != m_resolved.constEnd())
        return done.value();
    // Up the parent chain to the first style already resolved; every style on the way is resolved
    // here, once.
    QStringList chain;
    CellStyle style = m_default;
    int above = 0;
    // Collects the unresolved styles from id upwards, nearest first. For A with parent B with
    // parent C, where C is already resolved, chain becomes A, B and style starts as C's result; if
    // nothing is resolved, the walk ends at an empty parent and style stays m_default.
    for (QString at = id; !at.isEmpty();) {
        const auto resolved = m_resolved.constFind(at);
        if (resolved != m_resolved.constEnd()) {
            style = resolved.value();
            above = m_chainLength.value(at);
            break;
        }
        const auto entry = m_entries.constFind(at);
        if (entry == m_entries.constEnd())
            fail(QStringLiteral("スタイル %1 がありません").arg(at));
        // Checked before appending. With A and B as each other's parents, chain is A, B when A
        // comes up again, and the walk stops there instead of going round until the length limit.
        if (chain.contains(at))
            fail(QStringLiteral("スタイル %1 の親が循環しています").arg(at));
        chain.append(at);
        if (chain.size() > maxStyleChain)
            fail(QStringLiteral("スタイル %1 の親が %2 段を超えて続いています").arg(id).arg(maxStyleChain));
        at = entry->parent;
    }
    // The loop counted only the new styles. 40 new ones on top of a resolved style of length 30
    // make 70, over the limit of 64; without this check, the outcome would depend on which style
    // was resolved first.
    if (chain.size() + above > maxStyleChain)
        fail(QStringLiteral("スタイル %1 の親が %2 段を超えて続いています").arg(id).arg(maxStyleChain));
    // Runs from the ancestor down to id, and stores each stage, as each is the finished result for
    // its own ID.
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        m_entries.value(chain.at(i)).applyTo(style);
        m_resolved.insert(chain.at(i), style);
        // With chain A, B above a style of length 1, B (i = 1) gets 1 + 2 - 1 = 2 and A (i = 0)
        // gets 1 + 2 - 0 = 3.
        m_chainLength.insert(chain.at(i), above + int(chain.size() - i));
    }
    return m_resolved.constFind(id).value();
}

void Parser::readWorksheet()
{
    const QString name = attr(ssNs, QStringLiteral("Name"));
    if (name.isEmpty())
        fail(QStringLiteral("名前のないワークシート"));
    // Tested before the new sheet is added, so the 256th sheet is accepted and the 257th fails.
    if (m_book.count() >= maxSheets)
        fail(QStringLiteral("ワークシートが %1 枚を超えています").arg(maxSheets));
    // Sheets are found by name later, for the print titles, so a second one of the same name could
    // never be reached.
    if (m_book.sheet(name))
        fail(QStringLiteral("ワークシート %1 が二つあります").arg(name));
    Sheet sheet(name, m_default);
    while (nextChild()) {
        if (isSs(u"Table"))
            readTable(sheet);
        else if (isX(u"WorksheetOptions"))
            readOptions(sheet);
        else if (isSs(u"Names"))
            readNames(name);
        else
            m_xml.skipCurrentElement();
    }
    // Added only when complete. Until then m_book.sheet() does not find it, which is one more
    // reason why readNames() stores names without looking up their sheets.
    m_book.addSheet(sheet);
}

void Parser::readTable(Sheet& sheet)
{
    // An absent attribute keeps the default that the sheet already has. Both are set before any
    // Column or Row is read, because those use them as their fallbacks.
    sheet.setDefaultColumnWidth(pointsAttr(ssNs, QStringLiteral("DefaultColumnWidth"), sheet.defaultColumnWidth()));
    sheet.setDefaultRowHeight(pointsAttr(ssNs, QStringLiteral("DefaultRowHeight"), sheet.defaultRowHeight()));
    int column = 0;
    int row = 0;
    while (nextChild()) {
        if (isSs(u"Column")) {
            // Index is optional and 1-based; without it the column follows the last one described.
            // Index 3 with Span 2 covers columns 3 to 5, column is then moved to 5, and the next
            // element without an Index is column 6.
            column = intAttr(ssNs, QStringLiteral("Index"), column + 1, 1, SheetLimits::MaxColumns);
            const int span = intAttr(ssNs, QStringLiteral("Span"), 0, 0, SheetLimits::MaxColumns - column);
            const bool hidden = boolAttr(ssNs, QStringLiteral("Hidden"), false);
            const bool hasWidth = has(ssNs, QStringLiteral("Width"));
            const double width = pointsAttr(ssNs, QStringLiteral("Width"), sheet.defaultColumnWidth());
            const QString styleId = attr(ssNs, QStringLiteral("StyleID"));
            // A Column that sets nothing costs nothing, however wide its span, as the loop then
            // writes nothing either.
            if (hidden || hasWidth || !styleId.isEmpty())
                spend(span + 1);
            for (int c = column; c <= column + span; ++c) {
                // Hidden is expressed as width 0 and wins over a written Width.
                if (hidden)
                    sheet.setColumnWidth(c, 0);
                else if (hasWidth)
                    sheet.setColumnWidth(c, width);
                if (!styleId.isEmpty())
                    sheet.setColumnStyle(c, resolve(styleId));
            }
            column += span;
            m_xml.skipCurrentElement();
        } else if (isSs(u"Row")) {
            // Counts as for columns: Index 4 with Span 1 stands for rows 4 and 5, and the next Row
            // without an Index is row 6.
            row = intAttr(ssNs, QStringLiteral("Index"), row + 1, 1, SheetLimits::MaxRows);
            const int span = intAttr(ssNs, QStringLiteral("Span"), 0, 0, SheetLimits::MaxRows - row);
            readRow(sheet, row, span);
            row += span;
        } else {
            m_xml.skipCurrentElement();
        }
    }
}

void Parser::readRow(Sheet& sheet, int row, int span)
{
    const bool hidden = boolAttr(ssNs, QStringLiteral("Hidden"), false);
    const bool hasHeight = has(ssNs, QStringLiteral("Height"));
    const double height = pointsAttr(ssNs, QStringLiteral("Height"), sheet.defaultRowHeight());
    const QString rowStyle = attr(ssNs, QStringLiteral("StyleID"));
    // Charged for the row properties only; the cells are charged one by one below.
    if (hidden || hasHeight || !rowStyle.isEmpty())
        spend(span + 1);
    // The row style is set before the cells are read, so a cell's own style is written after it.
    for (int r = row; r <= row + span; ++r) {
        if (hidden)
            sheet.setRowHeight(r, 0);
        else if (hasHeight)
            sheet.setRowHeight(r, height);
        if (!rowStyle.isEmpty())
            sheet.setRowStyle(r, resolve(rowStyle));
    }

    int column = 0;
    while (nextChild()) {
        if (!isSs(u"Cell")) {
            m_xml.skipCurrentElement();
            continue;
        }
        // All attributes of the cell are read before the inner nextChild() loop, which moves the
        // cursor off the start tag.
        column = intAttr(ssNs, QStringLiteral("Index"), column + 1, 1, SheetLimits::MaxColumns);
        const int across = intAttr(ssNs, QStringLiteral("MergeAcross"), 0, 0, SheetLimits::MaxColumns - column);
        const int down = intAttr(ssNs, QStringLiteral("MergeDown"), 0, 0, SheetLimits::MaxRows - row - span);
        const QString styleId = attr(ssNs, QStringLiteral("StyleID"));
        QString text;
        // Tells a cell without Data, whose text is left untouched, from one with an empty Data
        // element, whose text is set to empty.
        bool hasText = false;
        while (nextChild()) {
            if (isSs(u"Data")) {
                text = readText();
                hasText = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Each row of the span repeats the cell, and a merged one's format covers its whole area.
        const qint64 area = qint64(down + 1) * (across + 1);
        // Counts the style writes, the text and the merged area for each row of the span. With
        // Span 2, MergeAcross 1, a style and a text, area is 2 and the charge is 3 * (2 + 1 + 2) =
        // 15.
        spend(qint64(span + 1) * ((styleId.isEmpty() ? 0 : area) + (hasText ? 1 : 0) + (area > 1 ? area : 0)));
        for (int r = row; r <= row + span; ++r) {
            if (!styleId.isEmpty()) {
                const CellStyle& style = resolve(styleId);
                for (int rr = r; rr <= r + down; ++rr) {
                    for (int c = column; c <= column + across; ++c)
                        sheet.setStyle(rr, c, style);
                }
            }
            // The text goes to the top-left cell alone, the one that shows a merged area's value.
            if (hasText)
                sheet.setText(r, column, text);
            if (across > 0 || down > 0)
                sheet.merge(CellRect{r, column, r + down, column + across});
        }
        // Skips the columns the merge covers: a cell in column 2 with MergeAcross 3 fills columns
        // 2 to 5, and the next one without an Index goes to column 6.
        column += across;
    }
}

QString Parser::readText()
{
    QString text;
    // Starts at 1 for the Data element itself, so the loop ends on Data's own end tag. In
    // "<Data><B>x</B>y</Data>" the depth goes 2, 1, 0 and the text becomes "xy"; the inner
    // formatting is dropped.
    int depth = 1;
    while (depth > 0) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxTextDepth)
                fail(QStringLiteral("セルの文字の中の要素が %1 段を超えて入れ子になっています").arg(maxTextDepth));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += m_xml.text();
            break;
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("実体参照 &%1; は受け付けません").arg(m_xml.name()));
        // This loop does not test atEnd(), so the error token has to end it; otherwise a broken
        // document would never bring depth to 0.
        case QXmlStreamReader::Invalid:
            failXml();
        case QXmlStreamReader::EndDocument:
            fail(QStringLiteral("セルの文字が途中で終わっています"));
        default:
            break;
        }
    }
    return text;
}

void Parser::readNames(const QString& sheet)
{
    while (nextChild()) {
        if (isSs(u"NamedRange") &&
            attr(ssNs, QStringLiteral("Name")).compare(u"Print_Titles", Qt::CaseInsensitive) == 0)
            m_printTitles.append({sheet, attr(ssNs, QStringLiteral("RefersTo"))});
        m_xml.skipCurrentElement();
    }
}

// Print_Titles refers to whole rows, whole columns or both, each part naming its sheet:
// "=組合せ!R4", "='Sheet 1'!R1:R4", "=S!C1:C2,S!R1:R2"; a sheet's own name may leave the sheet
// out. Only the rows are kept.
void Parser::applyPrintTitles()
{
    // Captures 1 and 2 are the quoted and the plain sheet name, 3 and 4 the first letter and
    // number, 5 and 6 the optional end. Only absolute references match; a relative one such as
    // "R[1]" is refused.
    static const QRegularExpression part(
        QStringLiteral(R"(^(?:(?:'((?:[^']|'')+)'|([^'!,]+))!)?([RC])(\d+)(?::([RC])(\d+))?$)"));
    // Workbook-level names first, so that a sheet's own one wins.
    std::stable_sort(m_printTitles.begin(), m_printTitles.end(), [](const PrintTitles& a, const PrintTitles& b) {
        // The sort is stable, so names of the same level stay in document order and the later one
        // overwrites the earlier.
        return a.sheet.isEmpty() && !b.sheet.isEmpty();
    });
    for (const PrintTitles& titles : std::as_const(m_printTitles)) {
        // Builds the error without fail(), whose line number would by now be that of the
        // document's end and mislead the user.
        const auto bad = [this, &titles]() -> SheetError {
            return SheetError(QStringLiteral("%1 の印刷タイトル (Print_Titles) の参照 \"%2\" を読めません")
                                  .arg(m_name, titles.refersTo));
        };
        QString refersTo = titles.refersTo.trimmed();
        if (!refersTo.startsWith(u'='))
            throw bad();
        refersTo.remove(0, 1);
        // Split at the commas outside quoted sheet names.
        QStringList parts;
        bool quoted = false;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= refersTo.size(); ++i) {
            // Running one step past the last character closes the final part, which has no comma
            // after it. A doubled quote inside a sheet name flips quoted twice and so leaves it as
            // it was.
            if (i == refersTo.size() || (refersTo.at(i) == u',' && !quoted)) {
                parts.append(refersTo.mid(start, i - start).trimmed());
                start = i + 1;
            } else if (refersTo.at(i) == u'\'') {
                quoted = !quoted;
            }
        }
        Sheet* target = nullptr;
        int first = 0;
        int last = 0;
        for (const QString& text : std::as_const(parts)) {
            const QRegularExpressionMatch m = part.match(text);
            if (!m.hasMatch())
                throw bad();
            // Inside quotes an apostrophe is written twice, so 'A''s'!R1 refers to the sheet A's.
            QString sheetName = m.capturedLength(1) > 0
                                    ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))
                                    : m.captured(2);
            // A sheet's own name may leave its sheet out.
            if (sheetName.isEmpty())
                sheetName = titles.sheet;
            // A workbook-level name has no sheet to fall back on, so it must write one.
            if (sheetName.isEmpty())
                throw bad();
            Sheet* sheet = m_book.sheet(sheetName);
            if (!sheet)
                throw SheetError(QStringLiteral("%1 の印刷タイトル (Print_Titles) が指すワークシート %2 がありません")
                                     .arg(m_name, sheetName));
            const bool rows = m.captured(3) == u"R";
            // Both ends must be of the same kind; "R1:C2" is refused.
            if (m.capturedLength(5) > 0 && (m.captured(5) == u"R") != rows)
                throw bad();
            bool ok1 = false;
            // Starts out true because the end is optional: "R4" alone gives from = to = 4, and the
            // second conversion never runs.
            bool ok2 = true;
            const int from = m.captured(4).toInt(&ok1);
            const int to = m.capturedLength(6) > 0 ? m.captured(6).toInt(&ok2) : from;
            const int limit = rows ? SheetLimits::MaxRows : SheetLimits::MaxColumns;
            // The last condition makes all parts refer to the same sheet, as there is a single
            // target to write to.
            if (!ok1 || !ok2 || from < 1 || to < from || to > limit || (target && target != sheet))
                throw bad();
            target = sheet;
            if (rows) {
                // At most one part may give rows. For "=S!C1:C2,S!R1:R2" the column part only sets
                // target, and the row part then sets first = 1 and last = 2.
                if (first != 0)
                    throw bad();
                first = from;
                last = to;
            }
        }
        if (target) {
            // A reference with columns only leaves 0 and 0 here, which also replaces rows set by a
            // workbook-level name.
            target->pageSetup().titleFirstRow = first;
            target->pageSetup().titleLastRow = last;
        }
    }
}

void Parser::readOptions(Sheet& sheet)
{
    PageSetup& setup = sheet.pageSetup();
    while (nextChild()) {
        if (isX(u"PageSetup"))
            readPageSetup(setup);
        else if (isX(u"FitToPage")) {
            // The element's presence is the whole message; its content is not looked at.
            setup.fitToPage = true;
            m_xml.skipCurrentElement();
        } else if (isX(u"Print"))
            readPrint(setup);
        else
            m_xml.skipCurrentElement();
    }
}

void Parser::readPageSetup(PageSetup& setup)
{
    while (nextChild()) {
        if (isX(u"Layout")) {
            // Layout sets all three properties each time, so an absent attribute means portrait or
            // not centred. The margins below keep their present value instead when they are not
            // written.
            setup.landscape = attr(xNs, QStringLiteral("Orientation")) == u"Landscape";
            setup.centerHorizontally = boolAttr(xNs, QStringLiteral("CenterHorizontal"), false);
            setup.centerVertically = boolAttr(xNs, QStringLiteral("CenterVertical"), false);
        } else if (isX(u"Header")) {
            setup.headerMargin = pointsAttr(xNs, QStringLiteral("Margin"), setup.headerMargin);
            setup.header = attr(xNs, QStringLiteral("Data"));
        } else if (isX(u"Footer")) {
            setup.footerMargin = pointsAttr(xNs, QStringLiteral("Margin"), setup.footerMargin);
            setup.footer = attr(xNs, QStringLiteral("Data"));
        } else if (isX(u"PageMargins")) {
            setup.marginTop = pointsAttr(xNs, QStringLiteral("Top"), setup.marginTop);
            setup.marginBottom = pointsAttr(xNs, QStringLiteral("Bottom"), setup.marginBottom);
            setup.marginLeft = pointsAttr(xNs, QStringLiteral("Left"), setup.marginLeft);
            setup.marginRight = pointsAttr(xNs, QStringLiteral("Right"), setup.marginRight);
        }
        // Shared by all branches, the unknown elements included. It must come after the attributes
        // are read, because it moves the cursor to the end tag.
        m_xml.skipCurrentElement();
    }
}

void Parser::readPrint(PageSetup& setup)
{
    // Reads the current element as a whole number within the bounds, both included. It consumes
    // the element up to its end tag, so these branches must not skip it again. An empty element
    // fails, as no number can be made of it.
    auto number = [this](int min, int max) {
        const QString text = m_xml.readElementText();
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok || value < min || value > max)
            fail(QStringLiteral("%1 の値 \"%2\"").arg(m_xml.name(), text));
        return value;
    };
    while (nextChild()) {
        if (isX(u"FitWidth"))
            setup.fitWidth = number(0, 32767);
        else if (isX(u"FitHeight"))
            setup.fitHeight = number(0, 32767);
        else if (isX(u"PaperSizeIndex"))
            setup.paperSizeIndex = number(0, 32767);
        else if (isX(u"Scale"))
            setup.scale = number(10, 400);
        else
            m_xml.skipCurrentElement();
    }
}

} // namespace

namespace {

SheetError tooLarge(const QString& name)
{
    // The shift turns bytes into whole MiB for the message, as 1 << 20 is 1048576.
    return SheetError(QStringLiteral("%1 は大きすぎるため読み込めません (%2 MiB まで)。")
                          .arg(name)
                          .arg(WorkbookReader::MaxBytes >> 20));
}

} // namespace

Workbook WorkbookReader::readFile(const QString& path)
{
    // The member files' guard: a regular file only, read with a cap, failures worded for the user.
    try {
        TextInput::checkRegularFile(path);
        // Refuses an oversized file before loading any of it. The limit is passed to the read as
        // well, since the file may have grown in between.
        if (QFileInfo(path).size() > MaxBytes)
            throw tooLarge(path);
        return readBytes(TextInput::readFile(path, MaxBytes), QFileInfo(path).fileName());
    } catch (const HostError& error) {
        // Rewrapped with the same description, so that callers can treat a file that cannot be
        // read like one that cannot be parsed.
        throw SheetError(error.description());
    }
}

Workbook WorkbookReader::readBytes(const QByteArray& bytes, const QString& name)
{
    // Repeated here for callers that bring their own bytes; exactly MaxBytes is still accepted. An
    // empty name is replaced by a general word for a workbook, so that messages always have a
    // subject.
    if (bytes.size() > MaxBytes)
        throw tooLarge(name.isEmpty() ? QStringLiteral("ワークブック") : name);
    return Parser(bytes, name.isEmpty() ? QStringLiteral("ワークブック") : name).run();
}
