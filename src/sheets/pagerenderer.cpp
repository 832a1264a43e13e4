// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pagerenderer.h"

#include "fontsubstitutes.h"
#include "pdftextlayer.h"
#include "sheeterror.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QTime>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr double pointsPerInch = 72;
constexpr double metresPerInch = 0.0254;
constexpr double millimetresPerInch = 25.4;
// Fitting to pages never draws a sheet smaller than this, as the spreadsheet's own 10 % floor.
constexpr double minimumScale = 0.1;
constexpr double cellPadding = 2; // points between a cell's edge and its text

QPageSize pageSizeFor(int paperSizeIndex)
{
    switch (paperSizeIndex) {
    case 1:
        return QPageSize(QPageSize::Letter);
    case 3:
        return QPageSize(QPageSize::Tabloid);
    case 5:
        return QPageSize(QPageSize::Legal);
    case 8:
        return QPageSize(QPageSize::A3);
    case 11:
        return QPageSize(QPageSize::A5);
    case 12:
        return QPageSize(QPageSize::JisB4);
    case 13:
        return QPageSize(QPageSize::JisB5);
    default:
        return QPageSize(QPageSize::A4);
    }
}

// Cuts the items (widths or heights, edges[i] the start of item i + 1) into runs no longer than limit;
// an item longer than the limit gets a run of its own. A run that starts after item reservedAfter has
// reserve less room: the print titles stand above it.
QList<std::pair<int, int>> cutIntoRuns(const QList<double>& edges, int count, double limit, int reservedAfter = 0,
                                       double reserve = 0)
{
    QList<std::pair<int, int>> runs;
    int start = 1;
    double length = 0;
    for (int i = 1; i <= count; ++i) {
        const double item = edges.at(i) - edges.at(i - 1);
        const double room = start > reservedAfter ? limit - reserve : limit;
        if (i > start && length + item > room + 1e-6) {
            runs.append({start, i - 1});
            start = i;
            length = 0;
        }
        length += item;
    }
    runs.append({start, count});
    return runs;
}

int strength(const CellBorder& border)
{
    if (!border.visible())
        return -1;
    return border.line == BorderLine::Double ? 4 : border.weight;
}

const CellBorder& stronger(const CellBorder& a, const CellBorder& b)
{
    return strength(b) > strength(a) ? b : a;
}

// A font of the given size in points on a painter whose units are points.
QFont fontFor(const QPainter& painter, const QString& family, double points, bool bold, bool italic, bool underline)
{
    QFont font(family);
    font.setPointSizeF(points * pointsPerInch / painter.device()->logicalDpiY());
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QPen penFor(const CellBorder& border)
{
    static const double widths[] = {0.5, 0.75, 1.5, 2.25};
    const double width = border.line == BorderLine::Double ? 0.5 : widths[std::clamp(border.weight, 0, 3)];
    QPen pen(border.color.isEmpty() ? QColor(Qt::black) : QColor(border.color), width);
    pen.setCapStyle(Qt::FlatCap);
    switch (border.line) {
    case BorderLine::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case BorderLine::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case BorderLine::DashDot:
    case BorderLine::SlantDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case BorderLine::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    return pen;
}

// Whether solid lines are filled as whole device pixels: on the screen and in images, not on paper or
// in a PDF, which keep the exact line.
bool fillsWholePixels(const QPainter& painter)
{
    return painter.paintEngine()->type() == QPaintEngine::Raster &&
           painter.deviceTransform().type() <= QTransform::TxScale;
}

// A solid line of that width in points, rounded once to whole pixels in thickness and place, so that
// equal borders come out equally thick at every zoom. Its ends reach as far as the crossing lines of
// the same thickness, so that corners close.
void fillLine(QPainter& painter, const QColor& color, double width, const QPointF& from, const QPointF& to)
{
    const QTransform& toDevice = painter.deviceTransform();
    const bool horizontal = from.y() == to.y();
    const int thickness = std::max(1, int(std::lround(width * (horizontal ? toDevice.m22() : toDevice.m11()))));
    const auto first = [thickness](double at) { return int(std::lround(at - thickness / 2.0)); };
    const QPointF a = toDevice.map(from);
    const QPointF b = toDevice.map(to);
    const int start = first(horizontal ? std::min(a.x(), b.x()) : std::min(a.y(), b.y()));
    const int length = first(horizontal ? std::max(a.x(), b.x()) : std::max(a.y(), b.y())) + thickness - start;
    const QRect pixels =
        horizontal ? QRect(start, first(a.y()), length, thickness) : QRect(first(a.x()), start, thickness, length);
    painter.fillRect(toDevice.inverted().mapRect(QRectF(pixels)), color);
}

void drawEdge(QPainter& painter, const CellBorder& border, const QPointF& from, const QPointF& to)
{
    const QPen pen = penFor(border);
    const bool horizontal = from.y() == to.y();
    const QPointF shift = horizontal ? QPointF(0, 0.75) : QPointF(0.75, 0);
    const auto line = [&](const QPointF& offset) {
        if (pen.style() == Qt::SolidLine && fillsWholePixels(painter)) {
            fillLine(painter, pen.color(), pen.widthF(), from + offset, to + offset);
        } else {
            painter.setPen(pen);
            painter.drawLine(from + offset, to + offset);
        }
    };
    if (border.line != BorderLine::Double) {
        line(QPointF());
        return;
    }
    line(-shift);
    line(shift);
}

// Text wrapped at word boundaries inside box, one line after the other at the font's own line height
// with every baseline where the font's ascent puts it: a line that needs a fallback face (𠮷 of 𠮷田)
// stands where the same line without it would.
void drawWrapped(QPainter& painter, const QFont& font, const QRectF& box, Qt::Alignment align, const QString& text,
                 PdfTextLayer* textLayer)
{
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font, painter.device());
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font, painter.device());
    const double pitch = metrics.ascent() + metrics.descent();
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, lines * pitch + metrics.ascent() - line.ascent()));
        ++lines;
    }
    layout.endLayout();
    double top = box.bottom() - lines * pitch;
    if (align & Qt::AlignTop)
        top = box.top();
    else if (align & Qt::AlignVCenter)
        top = box.center().y() - lines * pitch / 2;
    layout.draw(&painter, QPointF(box.left(), top));
    if (textLayer)
        textLayer->note(layout);
}

// One section (left, centre or right) of a page header or footer with its codes replaced.
struct HeaderSection
{
    QString text;
    bool bold = false;
    double size = 11;
};

std::array<HeaderSection, 3> parseHeader(const QString& codes, int page, int pages, const QString& sheetName,
                                         const QString& documentName)
{
    std::array<HeaderSection, 3> sections;
    HeaderSection* at = &sections[1]; // text before any section code is centred
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QChar ch = codes.at(i);
        if (ch != u'&' || i + 1 >= codes.size()) {
            at->text += ch;
            continue;
        }
        const QChar code = codes.at(++i);
        switch (code.unicode()) {
        case u'L':
            at = &sections[0];
            break;
        case u'C':
            at = &sections[1];
            break;
        case u'R':
            at = &sections[2];
            break;
        case u'P':
            at->text += QString::number(page);
            break;
        case u'N':
            at->text += QString::number(pages);
            break;
        case u'D':
            at->text += QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
            break;
        case u'T':
            at->text += QTime::currentTime().toString(QStringLiteral("HH:mm"));
            break;
        case u'A':
            at->text += sheetName;
            break;
        case u'F':
            at->text += documentName;
            break;
        case u'&':
            at->text += u'&';
            break;
        case u'B':
            at->bold = !at->bold;
            break;
        case u'"': {
            // &"font,style": only the weight is taken.
            const qsizetype end = codes.indexOf(u'"', i + 1);
            const QString font = codes.mid(i + 1, end < 0 ? -1 : end - i - 1);
            at->bold = font.contains(QStringLiteral("Bold"), Qt::CaseInsensitive) || font.contains(u"太字");
            i = end < 0 ? codes.size() : end;
            break;
        }
        case u'K':
            i += 6; // colour code
            break;
        default:
            if (code.isDigit()) {
                qsizetype end = i;
                while (end < codes.size() && codes.at(end).isDigit())
                    ++end;
                at->size = std::clamp(codes.mid(i, end - i).toInt(), 4, 72);
                i = end - 1;
            }
            break; // &I, &U, &S, &Z, &G and the like change nothing here
        }
    }
    return sections;
}

} // namespace

PageRenderer::PageRenderer(const Sheet& sheet, const QString& documentName)
    : m_sheet(sheet), m_documentName(documentName)
{
    static std::once_flag fonts;
    std::call_once(fonts, RegisterFontSubstitutes);

    const PageSetup& setup = m_sheet.pageSetup();
    m_pageSize = pageSizeFor(setup.paperSizeIndex);
    // From millimetres, because the size in points comes rounded to whole points.
    m_paper = m_pageSize.size(QPageSize::Millimeter) * (pointsPerInch / millimetresPerInch);
    if (setup.landscape)
        m_paper.transpose();

    m_columnX.append(0);
    m_rowY.append(0);
    // The used area and the cells that show, in one walk over the sheet.
    std::vector<std::pair<int, int>> showing;
    m_sheet.forEachShowingCell([&](int row, int column) {
        showing.emplace_back(row, column);
        m_lastRow = std::max(m_lastRow, row);
        m_lastColumn = std::max(m_lastColumn, column);
    });
    const QList<CellRect> merges = m_sheet.mergedAreas();
    for (const CellRect& area : merges) {
        m_lastRow = std::max(m_lastRow, area.bottom);
        m_lastColumn = std::max(m_lastColumn, area.right);
    }
    if (m_lastRow == 0) {
        m_pages.append(Page{});
        return;
    }
    m_columnX.reserve(m_lastColumn + 1);
    for (int c = 1; c <= m_lastColumn; ++c)
        m_columnX.append(m_columnX.back() + m_sheet.columnWidth(c));
    m_rowY.reserve(m_lastRow + 1);
    for (int r = 1; r <= m_lastRow; ++r)
        m_rowY.append(m_rowY.back() + m_sheet.rowHeight(r));

    const double width =
        std::max(pointsPerInch, m_paper.width() - (setup.marginLeft + setup.marginRight) * pointsPerInch);
    const double height =
        std::max(pointsPerInch, m_paper.height() - (setup.marginTop + setup.marginBottom) * pointsPerInch);
    takePrintTitles(height);
    const auto [columnRuns, rowRuns] = cutAtScale(width, height);
    findShownPages(columnRuns, rowRuns, showing, merges);
    if (m_pages.isEmpty())
        m_pages.append(Page{});
}

// The template's print titles, unless they would fill most of a page at the smallest scale.
void PageRenderer::takePrintTitles(double height)
{
    const PageSetup& setup = m_sheet.pageSetup();
    if (setup.titleFirstRow < 1 || setup.titleLastRow < setup.titleFirstRow || setup.titleFirstRow > m_lastRow)
        return;
    m_titleFirstRow = setup.titleFirstRow;
    m_titleLastRow = std::min(setup.titleLastRow, m_lastRow);
    const double titles = m_rowY.at(m_titleLastRow) - m_rowY.at(m_titleFirstRow - 1);
    if (titles * minimumScale > height / 2)
        m_titleFirstRow = m_titleLastRow = 0;
}

// Sets the scale, the template's own or the one that fits the sheet to the pages asked for, and cuts
// the columns and rows into the runs that pages show at it.
std::pair<PageRenderer::Runs, PageRenderer::Runs> PageRenderer::cutAtScale(double width, double height)
{
    const PageSetup& setup = m_sheet.pageSetup();
    if (!setup.fitToPage) {
        m_scale = std::clamp(setup.scale, 10, 400) / 100.0;
        return {cutIntoRuns(m_columnX, m_lastColumn, width / m_scale), cutRows(height / m_scale)};
    }
    const double totalWidth = std::max(1.0, m_columnX.back());
    const double totalHeight = std::max(1.0, m_rowY.back());
    double scale = 1;
    if (setup.fitWidth > 0)
        scale = std::min(scale, width * setup.fitWidth / totalWidth);
    if (setup.fitHeight > 0)
        scale = std::min(scale, height * setup.fitHeight / totalHeight);
    // Whole rows and columns per page may need a little more shrinking to keep to the count.
    Runs columnRuns;
    Runs rowRuns;
    for (scale = std::max(scale, minimumScale);; scale = std::max(minimumScale, scale * 0.99)) {
        columnRuns = cutIntoRuns(m_columnX, m_lastColumn, width / scale);
        rowRuns = cutRows(height / scale);
        const bool fits = (setup.fitWidth <= 0 || columnRuns.size() <= setup.fitWidth) &&
                          (setup.fitHeight <= 0 || rowRuns.size() <= setup.fitHeight);
        if (fits || scale <= minimumScale)
            break;
    }
    m_scale = scale;
    return {columnRuns, rowRuns};
}

// Cuts the rows into pages no taller than limit. A page that starts below the print titles has them
// printed above its rows, so it has their height less room.
QList<std::pair<int, int>> PageRenderer::cutRows(double limit) const
{
    if (m_titleFirstRow == 0)
        return cutIntoRuns(m_rowY, m_lastRow, limit);
    const double titles = rowY(m_titleLastRow + 1) - rowY(m_titleFirstRow);
    return cutIntoRuns(m_rowY, m_lastRow, limit, m_titleLastRow, titles);
}

// A page that would show nothing is left out, as the spreadsheet does. What shows is found from the
// cells that are stored, so that a sheet reaching far out costs only what it holds.
void PageRenderer::findShownPages(const QList<std::pair<int, int>>& columnRuns,
                                  const QList<std::pair<int, int>>& rowRuns,
                                  const std::vector<std::pair<int, int>>& showing, const QList<CellRect>& merges)
{
    const qsizetype across = columnRuns.size();
    const qsizetype down = rowRuns.size();
    // The run that holds each row and each column.
    auto runIndex = [](const QList<std::pair<int, int>>& runs, int last) {
        std::vector<int> index(size_t(last) + 1, 0);
        for (qsizetype i = 0; i < runs.size(); ++i) {
            for (int at = runs[i].first; at <= runs[i].second; ++at)
                index[size_t(at)] = int(i);
        }
        return index;
    };
    const std::vector<int> rowRun = runIndex(rowRuns, m_lastRow);
    const std::vector<int> columnRun = runIndex(columnRuns, m_lastColumn);
    std::vector<bool> shown(size_t(across * down), false);
    qsizetype count = 0;
    auto mark = [&](qsizetype column, qsizetype row) {
        const size_t at = size_t(column * down + row);
        if (!shown[at]) {
            shown[at] = true;
            ++count;
        }
    };
    for (const auto& [row, column] : showing)
        mark(columnRun[size_t(column)], rowRun[size_t(row)]);
    for (const CellRect& area : merges) {
        for (int c = columnRun[size_t(area.left)]; c <= columnRun[size_t(area.right)]; ++c) {
            for (int r = rowRun[size_t(area.top)]; r <= rowRun[size_t(area.bottom)]; ++r)
                mark(c, r);
        }
    }
    const auto tooMany = [this] {
        return SheetError(
            QStringLiteral("シート「%1」は%2ページを超えるため印刷できません。印刷範囲の外にある書式や文字を"
                           "削除してください。")
                .arg(m_sheet.name())
                .arg(MaxPages));
    };
    if (count > MaxPages)
        throw tooMany();
    if (m_sheet.hasShowingLineStyle()) {
        // A row's or a column's own format shows in cells that have no entry: look at those pages.
        for (qsizetype c = 0; c < across; ++c) {
            for (qsizetype r = 0; r < down; ++r) {
                if (shown[size_t(c * down + r)])
                    continue;
                bool shows = false;
                for (int row = rowRuns[r].first; row <= rowRuns[r].second && !shows; ++row) {
                    for (int column = columnRuns[c].first; column <= columnRuns[c].second && !shows; ++column)
                        shows = m_sheet.style(row, column).showsWithoutText();
                }
                if (shows) {
                    mark(c, r);
                    if (count > MaxPages)
                        throw tooMany();
                }
            }
        }
    }

    // Down, then across.
    m_pages.reserve(count);
    for (qsizetype c = 0; c < across; ++c) {
        for (qsizetype r = 0; r < down; ++r) {
            if (!shown[size_t(c * down + r)])
                continue;
            Page page{rowRuns[r].first, rowRuns[r].second, columnRuns[c].first, columnRuns[c].second};
            if (m_titleFirstRow > 0 && page.firstRow > m_titleLastRow) {
                page.titleFirstRow = m_titleFirstRow;
                page.titleLastRow = m_titleLastRow;
            }
            m_pages.append(page);
        }
    }
}

double PageRenderer::columnX(int column) const
{
    if (column - 1 < m_columnX.size())
        return m_columnX.at(column - 1);
    double x = m_columnX.back();
    for (int c = int(m_columnX.size()); c < column; ++c)
        x += m_sheet.columnWidth(c);
    return x;
}

double PageRenderer::rowY(int row) const
{
    if (row - 1 < m_rowY.size())
        return m_rowY.at(row - 1);
    double y = m_rowY.back();
    for (int r = int(m_rowY.size()); r < row; ++r)
        y += m_sheet.rowHeight(r);
    return y;
}

double PageRenderer::titleHeight(const Page& page) const
{
    return page.titleFirstRow > 0 ? rowY(page.titleLastRow + 1) - rowY(page.titleFirstRow) : 0;
}

QPageLayout PageRenderer::pageLayout() const
{
    return QPageLayout(m_pageSize, m_sheet.pageSetup().landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QPointF PageRenderer::origin(const Page& page) const
{
    const PageSetup& setup = m_sheet.pageSetup();
    double x = setup.marginLeft * pointsPerInch;
    double y = setup.marginTop * pointsPerInch;
    if (page.lastColumn >= page.firstColumn && setup.centerHorizontally) {
        const double room = m_paper.width() - (setup.marginLeft + setup.marginRight) * pointsPerInch;
        const double used = (columnX(page.lastColumn + 1) - columnX(page.firstColumn)) * m_scale;
        x += std::max(0.0, (room - used) / 2);
    }
    if (page.lastRow >= page.firstRow && setup.centerVertically) {
        const double room = m_paper.height() - (setup.marginTop + setup.marginBottom) * pointsPerInch;
        const double used = (titleHeight(page) + rowY(page.lastRow + 1) - rowY(page.firstRow)) * m_scale;
        y += std::max(0.0, (room - used) / 2);
    }
    return {x, y};
}

QRectF PageRenderer::cellRect(int index, int row, int column) const
{
    const Page& p = page(index);
    const QPointF at = origin(p);
    const double x = (columnX(column) - columnX(p.firstColumn)) * m_scale;
    const bool title = p.titleFirstRow > 0 && row >= p.titleFirstRow && row <= p.titleLastRow;
    const double y = title ? (rowY(row) - rowY(p.titleFirstRow)) * m_scale
                           : (titleHeight(p) + rowY(row) - rowY(p.firstRow)) * m_scale;
    return QRectF(at.x() + x, at.y() + y, m_sheet.columnWidth(column) * m_scale, m_sheet.rowHeight(row) * m_scale);
}

void PageRenderer::paint(QPainter& painter, int index, PdfTextLayer* textLayer) const
{
    const Page& p = page(index);
    m_textLayer = textLayer;
    painter.save();
    painter.scale(painter.device()->logicalDpiX() / pointsPerInch, painter.device()->logicalDpiY() / pointsPerInch);
    paintHeaderFooter(painter, index);
    if (p.lastRow >= p.firstRow) {
        painter.translate(origin(p));
        painter.scale(m_scale, m_scale);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const double width = columnX(p.lastColumn + 1) - columnX(p.firstColumn);
        const double titles = titleHeight(p);
        const auto paintClipped = [&](const Band& band, double height) {
            // A little room around the block, so that its outer borders are drawn whole.
            painter.save();
            painter.setClipRect(QRectF(-3, -3, width + 6, height + 6));
            paintBand(painter, band);
            painter.restore();
        };
        if (titles > 0) {
            paintClipped(Band{p.titleFirstRow, p.titleLastRow, p.firstColumn, p.lastColumn}, titles);
            painter.translate(0, titles);
        }
        paintClipped(Band{p.firstRow, p.lastRow, p.firstColumn, p.lastColumn}, rowY(p.lastRow + 1) - rowY(p.firstRow));
    }
    painter.restore();
    m_textLayer = nullptr;
}

QList<PageRenderer::CellView> PageRenderer::viewOf(const Band& band) const
{
    QList<CellView> cells;
    cells.reserve((band.lastRow - band.firstRow + 1) * (band.lastColumn - band.firstColumn + 1));
    for (int r = band.firstRow; r <= band.lastRow; ++r) {
        for (int c = band.firstColumn; c <= band.lastColumn; ++c) {
            CellView& cell = cells.emplace_back();
            cell.style = &m_sheet.styleAndText(r, c, cell.text);
            cell.merge = m_sheet.mergedArea(r, c);
        }
    }
    return cells;
}

const PageRenderer::FontEntry& PageRenderer::fontOf(const QPainter& painter, const CellStyle& style, int quarters) const
{
    const double dpi = painter.device()->logicalDpiY();
    if (dpi != m_fontDpi) {
        m_fonts.clear();
        m_fontDpi = dpi;
    }
    auto found = m_fonts.find({&style, quarters});
    if (found == m_fonts.end()) {
        const double points = quarters > 0 ? quarters / 4.0 : style.fontSize;
        const QFont font = fontFor(painter, style.fontName, points, style.bold, style.italic, style.underline);
        found = m_fonts.insert({&style, quarters}, FontEntry{font});
    }
    return found.value();
}

void PageRenderer::paintBand(QPainter& painter, const Band& band) const
{
    const QList<CellView> cells = viewOf(band);
    const int columns = band.lastColumn - band.firstColumn + 1;
    auto at = [&](int r, int c) -> const CellView& {
        return cells.at((r - band.firstRow) * columns + (c - band.firstColumn));
    };
    const double left = columnX(band.firstColumn);
    const double top = rowY(band.firstRow);
    auto rectOf = [&](int r1, int c1, int r2, int c2) {
        return QRectF(columnX(c1) - left, rowY(r1) - top, columnX(c2 + 1) - columnX(c1), rowY(r2 + 1) - rowY(r1));
    };

    // Fills, as runs of one colour along each row.
    for (int r = band.firstRow; r <= band.lastRow; ++r) {
        for (int c = band.firstColumn; c <= band.lastColumn;) {
            const QString& fill = at(r, c).style->fillColor;
            int end = c + 1;
            while (end <= band.lastColumn && at(r, end).style->fillColor == fill)
                ++end;
            if (!fill.isEmpty())
                painter.fillRect(rectOf(r, c, r, end - 1), QColor(fill));
            c = end;
        }
    }

    for (int r = band.firstRow; r <= band.lastRow; ++r) {
        for (int c = band.firstColumn; c <= band.lastColumn; ++c) {
            const CellView& cell = at(r, c);
            if (const auto& area = cell.merge) {
                // Drawn once, from the first of its cells that this band shows.
                if (r != std::max(area->top, band.firstRow) || c != std::max(area->left, band.firstColumn))
                    continue;
                const bool inside = band.firstRow <= area->top && band.firstColumn <= area->left;
                const QString text = inside ? at(area->top, area->left).text : m_sheet.text(area->top, area->left);
                if (!text.isEmpty())
                    paintText(painter, band, cells, -1, -1, rectOf(area->top, area->left, area->bottom, area->right),
                              inside ? *at(area->top, area->left).style : m_sheet.style(area->top, area->left), text);
                continue;
            }
            if (!cell.text.isEmpty())
                paintText(painter, band, cells, r, c, rectOf(r, c, r, c), *cell.style, cell.text);
        }
    }
    paintBorders(painter, band, cells);
}

void PageRenderer::paintText(QPainter& painter, const Band& band, const QList<CellView>& cells, int row, int column,
                             const QRectF& area, const CellStyle& style, const QString& text) const
{
    const double indent = style.indent * style.fontSize;
    const FontEntry& entry = fontOf(painter, style);
    painter.setPen(style.fontColor.isEmpty() ? QColor(Qt::black) : QColor(style.fontColor));

    Qt::Alignment align;
    switch (style.horizontal) {
    case HorizontalAlign::Center:
    case HorizontalAlign::CenterAcrossSelection:
        align = Qt::AlignHCenter;
        break;
    case HorizontalAlign::Right:
        align = Qt::AlignRight;
        break;
    default:
        align = Qt::AlignLeft;
        break;
    }
    switch (style.vertical) {
    case VerticalAlign::Top:
        align |= Qt::AlignTop;
        break;
    case VerticalAlign::Center:
    case VerticalAlign::Justify:
    case VerticalAlign::Distributed:
        align |= Qt::AlignVCenter;
        break;
    default:
        align |= Qt::AlignBottom;
        break;
    }

    if (style.wrapText) {
        QRectF inner = area.adjusted(cellPadding, 0.5, -cellPadding, -0.5);
        if (align & Qt::AlignLeft)
            inner.setLeft(inner.left() + indent);
        else if (align & Qt::AlignRight)
            inner.setRight(inner.right() - indent);
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        drawWrapped(painter, entry.font, inner, align, text, m_textLayer);
        painter.restore();
        return;
    }

    // One line, laid out once: its width places it, decides the run-on and whether to clip, and the
    // same layout is drawn. It is laid out for the painter's device, whose resolution the font was
    // sized for.
    std::optional<QTextLayout> layout;
    QTextLine line;
    const QFont* laidOutIn = &entry.font;
    auto layOut = [&](const QFont& font) {
        laidOutIn = &font;
        layout.emplace(text, font, painter.device());
        // Keeps the glyphs shaped for the layout, so that drawing does not shape the text again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        line = layout->createLine();
        line.setNumColumns(int(text.size()));
        layout->endLayout();
        return line.naturalTextWidth();
    };
    double width = layOut(entry.font);
    if (style.shrinkToFit) {
        const double room = area.width() - 2 * cellPadding - indent;
        // Shrunk in steps of a quarter point, so that names of about the same length share a font
        // (and its glyphs); glyph widths do not shrink in proportion, so shrink again until it fits.
        const int smallest = std::max(1, int(std::ceil(style.fontSize * 0.3 * 4)));
        int quarters = int(std::floor(style.fontSize * 4));
        for (int tries = 0; tries < 4 && width > room && room > 0 && quarters > smallest; ++tries) {
            const int next = int(std::floor(quarters * room / width));
            quarters = std::max(smallest, next < quarters ? next : quarters - 1);
            width = layOut(fontOf(painter, style, quarters).font);
        }
    }

    QRectF box = area;
    if (row > 0 && !style.shrinkToFit) {
        // A single cell's text runs on over empty neighbours, as far as it needs, like on screen.
        const double needed = width + 2 * cellPadding + indent;
        const int columns = band.lastColumn - band.firstColumn + 1;
        auto isFree = [&](int c) {
            if (c < band.firstColumn || c > band.lastColumn)
                return false;
            const CellView& next = cells.at((row - band.firstRow) * columns + (c - band.firstColumn));
            return next.text.isEmpty() && !next.merge.has_value();
        };
        int leftColumn = column;
        int rightColumn = column;
        while (box.width() < needed) {
            const bool growRight = !(align & Qt::AlignRight) && isFree(rightColumn + 1);
            const bool growLeft = !(align & Qt::AlignLeft) && isFree(leftColumn - 1);
            if (!growRight && !growLeft)
                break;
            if (growRight)
                box.setRight(box.right() + m_sheet.columnWidth(++rightColumn));
            if (growLeft)
                box.setLeft(box.left() - m_sheet.columnWidth(--leftColumn));
        }
    }

    QRectF inner = box.adjusted(cellPadding, 0.5, -cellPadding, -0.5);
    if (align & Qt::AlignLeft)
        inner.setLeft(inner.left() + indent);
    else if (align & Qt::AlignRight)
        inner.setRight(inner.right() - indent);
    double x = inner.left();
    if (align & Qt::AlignHCenter)
        x = inner.center().x() - width / 2;
    else if (align & Qt::AlignRight)
        x = inner.right() - width;
    // Placed by the cell's own face: a fallback face's taller ascent and descent would otherwise move
    // the whole line off the baseline that the same name without it has.
    const QFontMetricsF metrics(*laidOutIn, painter.device());
    const double height = metrics.ascent() + metrics.descent();
    double y = inner.bottom() - height;
    if (align & Qt::AlignTop)
        y = inner.top();
    else if (align & Qt::AlignVCenter)
        y = inner.center().y() - height / 2;
    const QPointF at(x, y + metrics.ascent() - line.ascent());

    if (m_textLayer)
        m_textLayer->note(*layout);
    if (x >= box.left() && x + width <= box.right() && y >= box.top() && y + height <= box.bottom()) {
        layout->draw(&painter, at);
        return;
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    layout->draw(&painter, at);
    painter.restore();
}

void PageRenderer::paintBorders(QPainter& painter, const Band& band, const QList<CellView>& cells) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintBorderLines(painter, band, cells, Qt::Horizontal);
    paintBorderLines(painter, band, cells, Qt::Vertical);
}

// The line between two cells is the stronger of their two edges; a band's outer lines come only from
// its own cells. Equal edges next to each other join into one long line. A horizontal line lies on the
// top edge of a row and runs along the columns; a vertical one on the left edge of a column.
void PageRenderer::paintBorderLines(QPainter& painter, const Band& band, const QList<CellView>& cells,
                                    Qt::Orientation orientation) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    const int firstLine = horizontal ? band.firstRow : band.firstColumn;
    const int lastLine = (horizontal ? band.lastRow : band.lastColumn) + 1;
    const int firstAlong = horizontal ? band.firstColumn : band.firstRow;
    const int lastAlong = horizontal ? band.lastColumn : band.lastRow;
    const Edge before = horizontal ? Edge::Bottom : Edge::Right; // of the cell before the line
    const Edge after = horizontal ? Edge::Top : Edge::Left;      // of the cell after it
    const int columns = band.lastColumn - band.firstColumn + 1;
    const auto rowOf = [horizontal](int line, int along) { return horizontal ? line : along; };
    const auto columnOf = [horizontal](int line, int along) { return horizontal ? along : line; };
    const auto cell = [&](int line, int along) -> const CellView& {
        return cells.at((rowOf(line, along) - band.firstRow) * columns + (columnOf(line, along) - band.firstColumn));
    };
    const double left = columnX(band.firstColumn);
    const double top = rowY(band.firstRow);
    const auto point = [&](int line, int along) {
        return QPointF(columnX(columnOf(line, along)) - left, rowY(rowOf(line, along)) - top);
    };

    for (int line = firstLine; line <= lastLine; ++line) {
        std::optional<int> runStart;
        CellBorder run;
        const auto flush = [&](int end) {
            if (runStart && run.visible())
                drawEdge(painter, run, point(line, *runStart), point(line, end));
            runStart.reset();
        };
        for (int along = firstAlong; along <= lastAlong; ++along) {
            const CellBorder* edge = nullptr;
            if (line == firstLine) {
                edge = &cell(line, along).style->border(after);
            } else if (line == lastLine) {
                edge = &cell(line - 1, along).style->border(before);
            } else {
                const CellView& earlier = cell(line - 1, along);
                // No line runs through a merged area.
                if (!earlier.merge || !earlier.merge->contains(rowOf(line, along), columnOf(line, along)))
                    edge = &stronger(earlier.style->border(before), cell(line, along).style->border(after));
            }
            const bool visible = edge && edge->visible();
            if (runStart && visible && *edge == run)
                continue;
            flush(along);
            if (visible) {
                runStart = along;
                run = *edge;
            }
        }
        flush(lastAlong + 1);
    }
}

void PageRenderer::paintHeaderFooter(QPainter& painter, int index) const
{
    const PageSetup& setup = m_sheet.pageSetup();
    const double left = setup.marginLeft * pointsPerInch;
    const double width = m_paper.width() - (setup.marginLeft + setup.marginRight) * pointsPerInch;
    const QString family = m_sheet.defaultStyle().fontName;
    auto paintSections = [&](const QString& codes, bool atTop) {
        if (codes.isEmpty())
            return;
        const auto sections = parseHeader(codes, index + 1, pageCount(), m_sheet.name(), m_documentName);
        const Qt::Alignment across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (size_t i = 0; i < sections.size(); ++i) {
            const HeaderSection& s = sections[i];
            if (s.text.isEmpty())
                continue;
            painter.setFont(fontFor(painter, family, s.size, s.bold, false, false));
            painter.setPen(Qt::black);
            QRectF box;
            if (atTop)
                box = QRectF(left, setup.headerMargin * pointsPerInch, width, s.size * 3);
            else
                box =
                    QRectF(left, m_paper.height() - setup.footerMargin * pointsPerInch - s.size * 3, width, s.size * 3);
            drawWrapped(painter, painter.font(), box, across[i] | (atTop ? Qt::AlignTop : Qt::AlignBottom), s.text,
                        m_textLayer);
        }
    };
    paintSections(setup.header, true);
    paintSections(setup.footer, false);
}

QImage PageRenderer::pageImage(int index, double dpi) const
{
    const QSize size(int(std::lround(m_paper.width() * dpi / pointsPerInch)),
                     int(std::lround(m_paper.height() * dpi / pointsPerInch)));
    const int dotsPerMeter = int(std::lround(dpi / metresPerInch));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, index);
    return image;
}
