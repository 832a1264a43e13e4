// Tavlo — draws the day's groupings of a competition.
#include "sheet.h"

#include <algorithm>

Sheet::Sheet(const QString& name, const CellStyle& defaultStyle) : m_name(name)
{
    intern(defaultStyle);
}

int Sheet::intern(const CellStyle& style)
{
    const auto found = m_styleIndex.constFind(style);
    if (found != m_styleIndex.constEnd())
        return found.value();
    const int index = int(m_styles.size());
    m_styles.append(style);
    m_styleIndex.insert(style, index);
    return index;
}

int Sheet::styleIndex(int row, int column) const
{
    const auto cell = m_cells.constFind(key(row, column));
    if (cell != m_cells.constEnd())
        return cell->style;
    const auto rowStyle = m_rowStyles.constFind(row);
    if (rowStyle != m_rowStyles.constEnd())
        return rowStyle.value();
    return m_columnStyles.value(column, 0);
}

Sheet::Cell& Sheet::cellFor(int row, int column)
{
    const quint64 k = key(row, column);
    auto cell = m_cells.find(k);
    if (cell == m_cells.end()) {
        // Not stored, so the cell shows its row's or column's format: no second search of the cells.
        const auto rowStyle = m_rowStyles.constFind(row);
        const int style = rowStyle != m_rowStyles.constEnd() ? rowStyle.value() : m_columnStyles.value(column, 0);
        cell = m_cells.insert(k, Cell{QString(), style});
    }
    return cell.value();
}

QString Sheet::text(int row, int column) const
{
    const auto cell = m_cells.constFind(key(row, column));
    return cell == m_cells.constEnd() ? QString() : cell->text;
}

void Sheet::setText(int row, int column, const QString& text)
{
    cellFor(row, column).text = text;
}

void Sheet::clearTexts(const CellRect& block)
{
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            const auto cell = m_cells.find(key(r, c));
            if (cell != m_cells.end())
                cell->text.clear();
        }
    }
}

const CellStyle& Sheet::style(int row, int column) const
{
    return m_styles.at(styleIndex(row, column));
}

const CellStyle& Sheet::styleAndText(int row, int column, QString& text) const
{
    const auto cell = m_cells.constFind(key(row, column));
    if (cell == m_cells.constEnd()) {
        text.clear();
        const auto rowStyle = m_rowStyles.constFind(row);
        return m_styles.at(rowStyle != m_rowStyles.constEnd() ? rowStyle.value() : m_columnStyles.value(column, 0));
    }
    text = cell->text;
    return m_styles.at(cell->style);
}

void Sheet::setStyle(int row, int column, const CellStyle& style)
{
    const int index = intern(style);
    cellFor(row, column).style = index;
}

void Sheet::restyle(int row, int column, const std::function<int(int)>& map)
{
    Cell& cell = cellFor(row, column);
    cell.style = map(cell.style);
}

void Sheet::editStyles(const CellRect& block, const std::function<void(CellStyle&)>& edit)
{
    // Most cells of a block share a format: edit each distinct one once.
    QHash<int, int> edited;
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            Cell& cell = cellFor(r, c);
            const auto done = edited.constFind(cell.style);
            if (done != edited.constEnd()) {
                cell.style = done.value();
                continue;
            }
            CellStyle changed = m_styles.at(cell.style);
            edit(changed);
            const int index = intern(changed);
            edited.insert(cell.style, index);
            cell.style = index;
        }
    }
}

void Sheet::setRowStyle(int row, const CellStyle& style)
{
    m_rowStyles.insert(row, intern(style));
}

void Sheet::setColumnStyle(int column, const CellStyle& style)
{
    m_columnStyles.insert(column, intern(style));
}

void Sheet::removeMerge(int index)
{
    const CellRect area = m_merges.at(index);
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c)
            m_mergeAt.remove(key(r, c));
    }
    m_merges[index].top = 0;
}

void Sheet::merge(const CellRect& block)
{
    if (block.rows() == 1 && block.columns() == 1)
        return;
    QList<int> overlapped;
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            const auto at = m_mergeAt.constFind(key(r, c));
            if (at != m_mergeAt.constEnd() && !overlapped.contains(at.value()))
                overlapped.append(at.value());
        }
    }
    for (int index : overlapped)
        removeMerge(index);
    const int index = int(m_merges.size());
    m_merges.append(block);
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            m_mergeAt.insert(key(r, c), index);
            if (r != block.top || c != block.left) {
                const auto cell = m_cells.find(key(r, c));
                if (cell != m_cells.end())
                    cell->text.clear();
            }
        }
    }
}

std::optional<CellRect> Sheet::mergedArea(int row, int column) const
{
    const auto at = m_mergeAt.constFind(key(row, column));
    if (at == m_mergeAt.constEnd())
        return std::nullopt;
    return m_merges.at(at.value());
}

QList<CellRect> Sheet::mergedAreas() const
{
    QList<CellRect> areas;
    for (const CellRect& area : m_merges) {
        if (area.top != 0)
            areas.append(area);
    }
    return areas;
}

double Sheet::columnWidth(int column) const
{
    return m_columnWidths.value(column, m_defaultColumnWidth);
}

void Sheet::setColumnWidth(int column, double points)
{
    m_columnWidths.insert(column, points);
}

double Sheet::rowHeight(int row) const
{
    return m_rowHeights.value(row, m_defaultRowHeight);
}

void Sheet::setRowHeight(int row, double points)
{
    m_rowHeights.insert(row, points);
}

namespace {

// Moves the entries keyed by row: rows first..last go, the rows below move up by their count.
template <typename T> QHash<int, T> shiftRows(const QHash<int, T>& byRow, int first, int last)
{
    const int count = last - first + 1;
    QHash<int, T> moved;
    moved.reserve(byRow.size());
    for (auto it = byRow.constBegin(); it != byRow.constEnd(); ++it) {
        if (it.key() < first)
            moved.insert(it.key(), it.value());
        else if (it.key() > last)
            moved.insert(it.key() - count, it.value());
    }
    return moved;
}

} // namespace

void Sheet::deleteRows(int first, int last)
{
    const int count = last - first + 1;

    QHash<quint64, Cell> cells;
    cells.reserve(m_cells.size());
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        const int row = rowOf(it.key());
        if (row < first)
            cells.insert(it.key(), it.value());
        else if (row > last)
            cells.insert(key(row - count, columnOf(it.key())), it.value());
    }
    m_cells = std::move(cells);

    m_rowStyles = shiftRows(m_rowStyles, first, last);
    m_rowHeights = shiftRows(m_rowHeights, first, last);

    // A merged area loses the rows it had among the deleted ones; one left with a single cell is
    // no longer merged.
    const QList<CellRect> old = mergedAreas();
    m_merges.clear();
    m_mergeAt.clear();
    for (CellRect area : old) {
        const int top = area.top < first ? area.top : (area.top > last ? area.top - count : first);
        const int bottom = area.bottom < first ? area.bottom : (area.bottom > last ? area.bottom - count : first - 1);
        if (bottom < top)
            continue;
        area.top = top;
        area.bottom = bottom;
        if (area.rows() == 1 && area.columns() == 1)
            continue;
        const int index = int(m_merges.size());
        m_merges.append(area);
        for (int r = area.top; r <= area.bottom; ++r) {
            for (int c = area.left; c <= area.right; ++c)
                m_mergeAt.insert(key(r, c), index);
        }
    }
}

std::optional<CellRect> Sheet::usedArea() const
{
    int lastRow = 0;
    int lastColumn = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        if (it->text.isEmpty() && !m_styles.at(it->style).showsWithoutText())
            continue;
        lastRow = std::max(lastRow, rowOf(it.key()));
        lastColumn = std::max(lastColumn, columnOf(it.key()));
    }
    for (const CellRect& area : m_merges) {
        if (area.top == 0)
            continue;
        lastRow = std::max(lastRow, area.bottom);
        lastColumn = std::max(lastColumn, area.right);
    }
    if (lastRow == 0)
        return std::nullopt;
    return CellRect{1, 1, lastRow, lastColumn};
}

void Sheet::forEachShowingCell(const std::function<void(int row, int column)>& visit) const
{
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        if (!it->text.isEmpty() || m_styles.at(it->style).showsWithoutText())
            visit(rowOf(it.key()), columnOf(it.key()));
    }
}

bool Sheet::hasShowingLineStyle() const
{
    if (defaultStyle().showsWithoutText())
        return true;
    for (const QHash<int, int>* styles : {&m_rowStyles, &m_columnStyles}) {
        for (const int index : *styles) {
            if (m_styles.at(index).showsWithoutText())
                return true;
        }
    }
    return false;
}
