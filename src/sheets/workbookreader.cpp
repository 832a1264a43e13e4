// Tavlo — draws the day's groupings of a competition.
#include "workbookreader.h"

#include "celladdress.h"
#include "sheeterror.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <optional>

namespace {

const QString ssNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString xNs = QStringLiteral("urn:schemas-microsoft-com:office:excel");

// The most cells, rows and columns a workbook may give properties to: hundreds of times what the
// template takes, few enough that a few bytes of spans and merges cannot make reading take long.
constexpr qint64 maxCellWrites = qint64(1) << 18;

// The properties a style element writes; the others come from its parent chain.
struct StyleEntry
{
    QString parent;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline;
    std::optional<QString> fontColor;
    std::optional<HorizontalAlign> horizontal;
    std::optional<VerticalAlign> vertical;
    std::optional<bool> wrapText;
    std::optional<bool> shrinkToFit;
    std::optional<int> indent;
    std::array<std::optional<CellBorder>, 4> borders;
    std::optional<QString> fillColor;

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

class Parser
{
public:
    Parser(const QByteArray& bytes, const QString& name) : m_xml(bytes), m_name(name) {}

    Workbook run();

private:
    [[noreturn]] void fail(const QString& what);
    QString attr(const QString& ns, const QString& name) const;
    bool has(const QString& ns, const QString& name) const;
    int intAttr(const QString& ns, const QString& name, int fallback, int min, int max);
    double pointsAttr(const QString& ns, const QString& name, double fallback);
    bool boolAttr(const QString& ns, const QString& name, bool fallback);
    bool isSs(const char16_t* localName) const;
    bool isX(const char16_t* localName) const;
    // Counts cells about to be written against the workbook's allowance.
    void spend(qint64 cells);
    // Advances to the next start element inside the current one; false at its end.
    bool nextChild();

    void readStyles();
    void readStyle();
    void readWorksheet();
    void readTable(Sheet& sheet);
    void readRow(Sheet& sheet, int row, int span);
    void readOptions(Sheet& sheet);
    void readPageSetup(PageSetup& setup);
    void readPrint(PageSetup& setup);
    const CellStyle& resolve(const QString& id);

    QXmlStreamReader m_xml;
    QString m_name;
    QHash<QString, StyleEntry> m_entries;
    QHash<QString, CellStyle> m_resolved;
    CellStyle m_default;
    Workbook m_book;
    qint64 m_cellWrites = 0;
};

void Parser::fail(const QString& what)
{
    throw SheetError(QStringLiteral("%1 の %2 行目を読めません: %3").arg(m_name).arg(m_xml.lineNumber()).arg(what));
}

QString Parser::attr(const QString& ns, const QString& name) const
{
    return m_xml.attributes().value(ns, name).toString();
}

bool Parser::has(const QString& ns, const QString& name) const
{
    return m_xml.attributes().hasAttribute(ns, name);
}

int Parser::intAttr(const QString& ns, const QString& name, int fallback, int min, int max)
{
    if (!has(ns, name))
        return fallback;
    bool ok = false;
    const int value = attr(ns, name).trimmed().toInt(&ok);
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
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
}

bool Parser::isSs(const char16_t* localName) const
{
    return m_xml.namespaceUri() == ssNs && m_xml.name() == QStringView(localName);
}

bool Parser::isX(const char16_t* localName) const
{
    return m_xml.namespaceUri() == xNs && m_xml.name() == QStringView(localName);
}

void Parser::spend(qint64 cells)
{
    m_cellWrites += cells;
    if (m_cellWrites > maxCellWrites)
        fail(QStringLiteral("セルが多すぎます (%1 を超えます)").arg(maxCellWrites));
}

bool Parser::nextChild()
{
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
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
        fail(m_xml.errorString());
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
        fail(m_xml.errorString());
    if (m_xml.tokenType() != QXmlStreamReader::StartElement || !isSs(u"Workbook"))
        fail(QStringLiteral("XML スプレッドシートのワークブックではありません"));

    m_default.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    while (nextChild()) {
        if (isSs(u"Styles"))
            readStyles();
        else if (isSs(u"Worksheet"))
            readWorksheet();
        else
            m_xml.skipCurrentElement();
    }
    // Anything after the root element must still be well formed.
    while (!m_xml.atEnd())
        m_xml.readNext();
    if (m_xml.hasError())
        fail(m_xml.errorString());
    if (m_book.count() == 0)
        fail(QStringLiteral("ワークシートがありません"));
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
    m_resolved.clear();
    if (m_entries.contains(QStringLiteral("Default")))
        m_default = resolve(QStringLiteral("Default"));
}

// The value a name stands for, or fallback with ok false for a name the format does not have.
template <typename T> T lookUp(const QHash<QString, T>& names, const QString& value, T fallback, bool& ok)
{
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
    const QString id = attr(ssNs, QStringLiteral("ID"));
    if (id.isEmpty())
        fail(QStringLiteral("ss:ID のないスタイル"));
    if (m_entries.contains(id))
        fail(QStringLiteral("スタイル %1 が二つあります").arg(id));
    StyleEntry entry;
    entry.parent = attr(ssNs, QStringLiteral("Parent"));
    bool ok = true;
    while (nextChild()) {
        if (isSs(u"Alignment")) {
            if (has(ssNs, QStringLiteral("Horizontal"))) {
                entry.horizontal = horizontalFrom(attr(ssNs, QStringLiteral("Horizontal")), ok);
                if (!ok)
                    fail(QStringLiteral("ss:Horizontal の値 \"%1\"").arg(attr(ssNs, QStringLiteral("Horizontal"))));
            }
            if (has(ssNs, QStringLiteral("Vertical"))) {
                entry.vertical = verticalFrom(attr(ssNs, QStringLiteral("Vertical")), ok);
                if (!ok)
                    fail(QStringLiteral("ss:Vertical の値 \"%1\"").arg(attr(ssNs, QStringLiteral("Vertical"))));
            }
            if (has(ssNs, QStringLiteral("WrapText")))
                entry.wrapText = boolAttr(ssNs, QStringLiteral("WrapText"), false);
            if (has(ssNs, QStringLiteral("ShrinkToFit")))
                entry.shrinkToFit = boolAttr(ssNs, QStringLiteral("ShrinkToFit"), false);
            if (has(ssNs, QStringLiteral("Indent")))
                entry.indent = intAttr(ssNs, QStringLiteral("Indent"), 0, 0, 250);
            m_xml.skipCurrentElement();
        } else if (isSs(u"Borders")) {
            while (nextChild()) {
                if (!isSs(u"Border")) {
                    m_xml.skipCurrentElement();
                    continue;
                }
                static const QHash<QString, Edge> positions{{QStringLiteral("Left"), Edge::Left},
                                                            {QStringLiteral("Top"), Edge::Top},
                                                            {QStringLiteral("Right"), Edge::Right},
                                                            {QStringLiteral("Bottom"), Edge::Bottom}};
                const QString position = attr(ssNs, QStringLiteral("Position"));
                const auto edge = positions.constFind(position);
                CellBorder border;
                border.line = lineFrom(attr(ssNs, QStringLiteral("LineStyle")).isEmpty()
                                           ? QStringLiteral("None")
                                           : attr(ssNs, QStringLiteral("LineStyle")),
                                       ok);
                if (!ok)
                    fail(QStringLiteral("ss:LineStyle の値 \"%1\"").arg(attr(ssNs, QStringLiteral("LineStyle"))));
                border.weight = intAttr(ssNs, QStringLiteral("Weight"), 0, 0, 3);
                border.color = attr(ssNs, QStringLiteral("Color"));
                if (edge != positions.constEnd())
                    entry.borders[size_t(edge.value())] = border;
                else if (!position.startsWith(QStringLiteral("Diagonal")))
                    fail(QStringLiteral("ss:Position の値 \"%1\"").arg(position));
                m_xml.skipCurrentElement();
            }
        } else if (isSs(u"Font")) {
            if (has(ssNs, QStringLiteral("FontName")))
                entry.fontName = attr(ssNs, QStringLiteral("FontName"));
            if (has(ssNs, QStringLiteral("Size"))) {
                const double size = pointsAttr(ssNs, QStringLiteral("Size"), 11);
                if (size < 1 || size > 409)
                    fail(QStringLiteral("ss:Size の値 \"%1\"").arg(attr(ssNs, QStringLiteral("Size"))));
                entry.fontSize = size;
            }
            if (has(ssNs, QStringLiteral("Bold")))
                entry.bold = boolAttr(ssNs, QStringLiteral("Bold"), false);
            if (has(ssNs, QStringLiteral("Italic")))
                entry.italic = boolAttr(ssNs, QStringLiteral("Italic"), false);
            if (has(ssNs, QStringLiteral("Underline")))
                entry.underline = attr(ssNs, QStringLiteral("Underline")) != u"None";
            if (has(ssNs, QStringLiteral("Color")))
                entry.fontColor = attr(ssNs, QStringLiteral("Color"));
            m_xml.skipCurrentElement();
        } else if (isSs(u"Interior")) {
            const QString pattern = attr(ssNs, QStringLiteral("Pattern"));
            if (has(ssNs, QStringLiteral("Color")) || has(ssNs, QStringLiteral("Pattern")))
                entry.fillColor = pattern == u"None" ? QString() : attr(ssNs, QStringLiteral("Color"));
            m_xml.skipCurrentElement();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    m_entries.insert(id, entry);
}

const CellStyle& Parser::resolve(const QString& id)
{
    const auto done = m_resolved.constFind(id);
    if (done != m_resolved.constEnd())
        return done.value();
    QList<const StyleEntry*> chain;
    QSet<QString> seen;
    for (QString at = id; !at.isEmpty();) {
        const auto entry = m_entries.constFind(at);
        if (entry == m_entries.constEnd())
            fail(QStringLiteral("スタイル %1 がありません").arg(at));
        if (seen.contains(at))
            fail(QStringLiteral("スタイル %1 の親が循環しています").arg(at));
        seen.insert(at);
        chain.prepend(&entry.value());
        at = entry->parent;
    }
    CellStyle style = m_default;
    for (const StyleEntry* entry : chain)
        entry->applyTo(style);
    return m_resolved.insert(id, style).value();
}

void Parser::readWorksheet()
{
    const QString name = attr(ssNs, QStringLiteral("Name"));
    if (name.isEmpty())
        fail(QStringLiteral("名前のないワークシート"));
    if (m_book.sheet(name))
        fail(QStringLiteral("ワークシート %1 が二つあります").arg(name));
    Sheet sheet(name, m_default);
    while (nextChild()) {
        if (isSs(u"Table"))
            readTable(sheet);
        else if (isX(u"WorksheetOptions"))
            readOptions(sheet);
        else
            m_xml.skipCurrentElement();
    }
    m_book.addSheet(sheet);
}

void Parser::readTable(Sheet& sheet)
{
    sheet.setDefaultColumnWidth(pointsAttr(ssNs, QStringLiteral("DefaultColumnWidth"), sheet.defaultColumnWidth()));
    sheet.setDefaultRowHeight(pointsAttr(ssNs, QStringLiteral("DefaultRowHeight"), sheet.defaultRowHeight()));
    int column = 0;
    int row = 0;
    while (nextChild()) {
        if (isSs(u"Column")) {
            column = intAttr(ssNs, QStringLiteral("Index"), column + 1, 1, SheetLimits::MaxColumns);
            const int span = intAttr(ssNs, QStringLiteral("Span"), 0, 0, SheetLimits::MaxColumns - column);
            const bool hidden = boolAttr(ssNs, QStringLiteral("Hidden"), false);
            const bool hasWidth = has(ssNs, QStringLiteral("Width"));
            const double width = pointsAttr(ssNs, QStringLiteral("Width"), sheet.defaultColumnWidth());
            const QString styleId = attr(ssNs, QStringLiteral("StyleID"));
            if (hidden || hasWidth || !styleId.isEmpty())
                spend(span + 1);
            for (int c = column; c <= column + span; ++c) {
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
    if (hidden || hasHeight || !rowStyle.isEmpty())
        spend(span + 1);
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
        column = intAttr(ssNs, QStringLiteral("Index"), column + 1, 1, SheetLimits::MaxColumns);
        const int across = intAttr(ssNs, QStringLiteral("MergeAcross"), 0, 0, SheetLimits::MaxColumns - column);
        const int down = intAttr(ssNs, QStringLiteral("MergeDown"), 0, 0, SheetLimits::MaxRows - row - span);
        const QString styleId = attr(ssNs, QStringLiteral("StyleID"));
        QString text;
        bool hasText = false;
        while (nextChild()) {
            if (isSs(u"Data")) {
                text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (m_xml.hasError())
                    fail(m_xml.errorString());
                hasText = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Each row of the span repeats the cell, and a merged one's format covers its whole area.
        const qint64 area = qint64(down + 1) * (across + 1);
        spend(qint64(span + 1) * ((styleId.isEmpty() ? 0 : area) + (hasText ? 1 : 0) + (area > 1 ? area : 0)));
        for (int r = row; r <= row + span; ++r) {
            if (!styleId.isEmpty()) {
                const CellStyle& style = resolve(styleId);
                for (int rr = r; rr <= r + down; ++rr) {
                    for (int c = column; c <= column + across; ++c)
                        sheet.setStyle(rr, c, style);
                }
            }
            if (hasText)
                sheet.setText(r, column, text);
            if (across > 0 || down > 0)
                sheet.merge(CellRect{r, column, r + down, column + across});
        }
        column += across;
    }
}

void Parser::readOptions(Sheet& sheet)
{
    PageSetup& setup = sheet.pageSetup();
    while (nextChild()) {
        if (isX(u"PageSetup"))
            readPageSetup(setup);
        else if (isX(u"FitToPage")) {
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
        m_xml.skipCurrentElement();
    }
}

void Parser::readPrint(PageSetup& setup)
{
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

Workbook WorkbookReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("%1 を開けません: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SheetError(QStringLiteral("%1 を読めません: %2").arg(path, file.errorString()));
    return readBytes(bytes, QFileInfo(path).fileName());
}

Workbook WorkbookReader::readBytes(const QByteArray& bytes, const QString& name)
{
    return Parser(bytes, name.isEmpty() ? QStringLiteral("ワークブック") : name).run();
}
