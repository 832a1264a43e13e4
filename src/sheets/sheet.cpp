// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "sheet.h"

#include "celladdress.h"
#include "sheeterror.h"

#include <algorithm>

// Keeps a worksheet as sparse rows of cells whose formats are indexes into one shared list, where
// index 0 is the default given here. Reads search the sorted row and fall back to row, column and
// default formats; writes store the cell first, with the format it showed. Merged areas live in a
// slot list, and a per-row index of slots has to change along with it. Inserting and deleting rows
// shift cells, row formats, heights and pictures together, then rebuild the merged areas and
// adjust the print titles. Operations that can refuse a request raise SheetError.
Sheet::Sheet(const QString& name, const CellStyle& defaultStyle) : m_name(name)
{
    intern(defaultStyle);
}

// Equal formats share one index, so cells can compare formats as integers. Nothing is ever removed
// from the list, which keeps every index held by cells, rows, columns and remembered edits valid.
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

namespace {

// Gives the first entry at or right of the column, or the end. That is also the place where a
// missing entry must be inserted to keep the row sorted, so callers have to compare the column
// themselves.
template <typename Entries> auto columnAt(Entries& row, int column)
{
    return std::lower_bound(row.begin(), row.end(), column, [](const auto& entry, int c) { return entry.column < c; });
}

} // namespace

// Null means that the cell is not stored, not that it is unformatted: callers then turn to the row
// and column formats. The pointer holds only until the sheet's cells are next changed.
const Sheet::Cell* Sheet::findCell(int row, int column) const
{
    if (row < 1 || row > m_rows.size())
        return nullptr;
    const Row& entries = m_rows.at(row - 1);
    const auto at = columnAt(entries, column);
    return at != entries.end() && at->column == column ? &at->cell : nullptr;
}

Sheet::Row& Sheet::rowFor(int row)
{
    // Every caller keeps to the sheet, but a row off it would write outside the row table.
    if (row < 1 || row > SheetLimits::MaxRows)
        throw SheetError(QStringLiteral("シート「%1」に %2 行目はありません。").arg(m_name).arg(row));
    if (row > m_rows.size()) {
        // Grown in steps, so that a fill running down the sheet does not reallocate for every row.
        if (row > m_rows.capacity())
            m_rows.reserve(std::max<qsizetype>(row, m_rows.capacity() * 2));
        // Growing the table can move the rows, so a reference obtained from an earlier call must
        // not be used after this one.
        m_rows.resize(row);
    }
    return m_rows[row - 1];
}

int Sheet::styleIndex(int row, int column) const
{
    if (const Cell* cell = findCell(row, column))
        return cell->style;
    const auto rowStyle = m_rowStyles.constFind(row);
    if (rowStyle != m_rowStyles.constEnd())
        return rowStyle.value();
    // A column without a format gives 0, the index of the sheet's default.
    return m_columnStyles.value(column, 0);
}

// Stores the cell if need be, so even writing an empty text leaves an entry behind. The reference
// holds until the next cell is stored.
Sheet::Cell& Sheet::cellFor(int row, int column)
{
    Row& entries = rowFor(row);
    // A fill writes a row left to right, often the same cell again: the last entry first, unsearched.
    if (!entries.isEmpty() && entries.constLast().column == column)
        return entries.last().cell;
    // A column beyond the last entry goes straight to the end. Only a write in the middle of a row
    // pays for the binary search.
    auto at = entries.isEmpty() || entries.constLast().column < column ? entries.end() : columnAt(entries, column);
    if (at == entries.end() || at->column != column) {
        // Not stored, so the cell shows its row's or column's format: no second search of the cells.
        const auto rowStyle = m_rowStyles.constFind(row);
        const int style = rowStyle != m_rowStyles.constEnd() ? rowStyle.value() : m_columnStyles.value(column, 0);
        // The shown format is fixed in the new entry, so a later change of the row's or column's
        // format no longer reaches this cell.
        at = entries.insert(at, Entry{column, Cell{QString(), style}});
    }
    return at->cell;
}

QString Sheet::text(int row, int column) const
{
    const Cell* cell = findCell(row, column);
    return cell ? cell->text : QString();
}

void Sheet::setText(int row, int column, const QString& text)
{
    cellFor(row, column).text = text;
}

void Sheet::clearTexts(const CellRect& block)
{
    // Rows past the table hold no texts, so the block is cut to the stored rows and clearing never
    // creates an entry.
    const int last = std::min(block.bottom, int(m_rows.size()));
    for (int r = std::max(block.top, 1); r <= last; ++r) {
        Row& entries = m_rows[r - 1];
        for (auto at = columnAt(entries, block.left); at != entries.end() && at->column <= block.right; ++at)
            at->cell.text.clear();
    }
}

// The reference points into the format list, which may move when a new format is added. Copy it
// before changing formats.
const CellStyle& Sheet::style(int row, int column) const
{
    return m_styles.at(styleIndex(row, column));
}

const CellStyle& Sheet::styleAndText(int row, int column, QString& text) const
{
    const Cell* cell = findCell(row, column);
    if (!cell) {
        text.clear();
        const auto rowStyle = m_rowStyles.constFind(row);
        // Same order as in styleIndex, repeated here so that the row is not searched a second
        // time.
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

void Sheet::editStyles(const CellRect& block, const std::function<void(CellStyle&)>& edit, quint32 key)
{
    // Most cells of a block share a format: edit each distinct one once, under a key once for the
    // sheet. Formats are only ever added, so a remembered index stays right.
    QHash<quint64, int> own;
    // Key 0 stands for an edit that is not named: its results are remembered only for this call,
    // since another call with key 0 may change formats differently.
    QHash<quint64, int>& edited = key ? m_edited : own;
    // No format has a negative index, so the first cell never matches and always takes the
    // look-up.
    int lastFrom = -1;
    int lastTo = -1;
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            // Every cell of the block becomes stored, blank ones included, because the edited
            // format has to be held somewhere.
            Cell& cell = cellFor(r, c);
            // Neighbours mostly share a format: no look-up for a run of them.
            if (cell.style == lastFrom) {
                cell.style = lastTo;
                continue;
            }
            lastFrom = cell.style;
            // The key fills the upper 32 bits and the format index the lower ones, so two pairs
            // never collide: key 3 with format 5 gives 3 × 4294967296 + 5 = 12884901893.
            const quint64 memo = (quint64(key) << 32) | quint32(cell.style);
            const auto done = edited.constFind(memo);
            if (done != edited.constEnd()) {
                cell.style = lastTo = done.value();
                continue;
            }
            // A copy, because other cells share the listed format and because intern may move the
            // list while adding the result.
            CellStyle changed = m_styles.at(cell.style);
            edit(changed);
            const int index = intern(changed);
            edited.insert(memo, index);
            cell.style = lastTo = index;
        }
    }
}

// Cells already stored keep the format in their entry; only cells without one show the new row
// format.
void Sheet::setRowStyle(int row, const CellStyle& style)
{
    m_rowStyles.insert(row, intern(style));
}

void Sheet::setColumnStyle(int column, const CellStyle& style)
{
    m_columnStyles.insert(column, intern(style));
}

// The slot stays in the list with top 0, since taking it out would shift the later slots and make
// the numbers in the row index point at the wrong areas.
void Sheet::removeMerge(int index)
{
    const CellRect area = m_merges.at(index);
    for (int r = area.top; r <= area.bottom; ++r)
        m_mergeRows[r - 1].removeOne(index);
    m_merges[index].top = 0;
}

// Expects an area that overlaps no other and starts at row 1 or below. An area over rows 3 to 5
// has its slot number appended at positions 2, 3 and 4 of the row index.
void Sheet::addMerge(const CellRect& area)
{
    const int index = int(m_merges.size());
    m_merges.append(area);
    if (area.bottom > m_mergeRows.size()) {
        if (area.bottom > m_mergeRows.capacity())
            m_mergeRows.reserve(std::max<qsizetype>(area.bottom, m_mergeRows.capacity() * 2));
        m_mergeRows.resize(area.bottom);
    }
    for (int r = area.top; r <= area.bottom; ++r)
        m_mergeRows[r - 1].append(index);
}

void Sheet::merge(const CellRect& block)
{
    // A single cell is no merged area, and asking for one leaves an area that already covers the
    // cell as it is.
    if (block.rows() == 1 && block.columns() == 1)
        return;
    // Collected first and dissolved afterwards, because removeMerge changes the very row lists
    // that this loop walks.
    QList<int> overlapped;
    const int lastIndexed = std::min(block.bottom, int(m_mergeRows.size()));
    for (int r = std::max(block.top, 1); r <= lastIndexed; ++r) {
        for (const int index : m_mergeRows.at(r - 1)) {
            // An area over several rows is listed in each of them, so it turns up repeatedly but
            // must be dissolved once.
            if (m_merges.at(index).intersects(block) && !overlapped.contains(index))
                overlapped.append(index);
        }
    }
    for (int index : overlapped)
        removeMerge(index);
    addMerge(block);
    const int last = std::min(block.bottom, int(m_rows.size()));
    for (int r = std::max(block.top, 1); r <= last; ++r) {
        Row& entries = m_rows[r - 1];
        for (auto at = columnAt(entries, block.left); at != entries.end() && at->column <= block.right; ++at) {
            if (r != block.top || at->column != block.left)
                at->cell.text.clear();
        }
    }
}

std::optional<CellRect> Sheet::mergedArea(int row, int column) const
{
    if (row < 1 || row > m_mergeRows.size())
        return std::nullopt;
    // Merging dissolves whatever it overlaps, so at most one area holds the cell and the first hit
    // is the answer.
    for (const int index : m_mergeRows.at(row - 1)) {
        const CellRect& area = m_merges.at(index);
        if (area.contains(row, column))
            return area;
    }
    return std::nullopt;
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
    // Only widths set explicitly are stored, so a change of the default width reaches every other
    // column at once.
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

// The entries keyed by row, as moveRows moves them.
template <typename T> QHash<int, T> movedRows(const QHash<int, T>& byRow, int first, int from, int to, int by)
{
    // Built as a new table, since shifting keys in place could overwrite a row that has yet to
    // move. Rows from first on that lie outside from to to are left out.
    QHash<int, T> moved;
    moved.reserve(byRow.size());
    for (auto it = byRow.constBegin(); it != byRow.constEnd(); ++it) {
        if (it.key() < first)
            moved.insert(it.key(), it.value());
        else if (it.key() >= from && it.key() <= to)
            moved.insert(it.key() + by, it.value());
    }
    return moved;
}

} // namespace

// Leaves merged areas and print titles alone: deleteRows and insertRows adjust those themselves
// afterwards.
void Sheet::moveRows(int first, int from, int to, int by)
{
    QList<Row> rows;
    const qsizetype kept = std::min(qsizetype(first) - 1, m_rows.size());
    const qsizetype last = std::min(qsizetype(to), m_rows.size());
    rows.reserve(std::max(kept, last + by));
    // Indexing a non-const list detaches it from copies of the sheet first, so moving the rows out
    // does not empty those copies.
    for (qsizetype r = 0; r < kept; ++r)
        rows.append(std::move(m_rows[r]));
    // Deleting rows 3 and 4 gives from 5 and by -2: row 5 resizes the list to 2 and lands as row
    // 3. Inserting two rows before row 3 gives from 3 and by 2: row 3 resizes it to 4, leaving
    // rows 3 and 4 empty, and lands as row 5.
    for (qsizetype r = from; r <= last; ++r) {
        // Rows land in order, each at its new place; the rows between stay empty.
        rows.resize(r + by - 1);
        rows.append(std::move(m_rows[r - 1]));
    }
    m_rows = std::move(rows);
    m_rowStyles = movedRows(m_rowStyles, first, from, to, by);
    m_rowHeights = movedRows(m_rowHeights, first, from, to, by);
    QList<SheetPicture> pictures;
    for (SheetPicture& picture : m_pictures) {
        // A picture follows its anchor row: it moves with it, stays above first, or goes when the
        // row goes.
        if (picture.row >= from && picture.row <= to)
            picture.row += by;
        else if (picture.row >= first)
            continue;
        pictures.append(std::move(picture));
    }
    m_pictures = std::move(pictures);
}

void Sheet::deleteRows(int first, int last)
{
    const int count = last - first + 1;
    moveRows(first, last + 1, SheetLimits::MaxRows, -count);

    // A merged area or the print titles lose the rows they had among the deleted ones.
    auto keep = [first, last, count](int& top, int& bottom) {
        // With rows 3 and 4 deleted, an area over rows 2 to 6 becomes 2 to 4, and one over 4 to 6
        // becomes 3 to 4. One over 3 to 4 becomes 3 to 2, and the reversed range tells that
        // nothing is left.
        const int newTop = top < first ? top : (top > last ? top - count : first);
        const int newBottom = bottom < first ? bottom : (bottom > last ? bottom - count : first - 1);
        top = newTop;
        bottom = newBottom;
        return bottom >= top;
    };
    // moveRows has not touched the areas, so they still carry the old row numbers that keep
    // expects. Rebuilding both lists also discards the dissolved slots.
    const QList<CellRect> old = mergedAreas();
    m_merges.clear();
    m_mergeRows.clear();
    for (CellRect area : old) {
        // One left with a single cell is no longer merged.
        if (keep(area.top, area.bottom) && (area.rows() > 1 || area.columns() > 1))
            addMerge(area);
    }
    // keep writes its result even when nothing is left, so the reversed range must be reset to 0,
    // which means no title rows.
    if (m_pageSetup.titleFirstRow > 0 && !keep(m_pageSetup.titleFirstRow, m_pageSetup.titleLastRow)) {
        m_pageSetup.titleFirstRow = 0;
        m_pageSetup.titleLastRow = 0;
    }
}

void Sheet::insertRows(int first, int count)
{
    if (first < 1 || first > SheetLimits::MaxRows || count < 1 || count > SheetLimits::MaxRows)
        throw SheetError(
            QStringLiteral("シート「%1」の %2 行目に %3 行を挿入できません。").arg(m_name).arg(first).arg(count));
    const int lastKept = SheetLimits::MaxRows - count; // rows below this one would leave the sheet
    const auto overflow = [&] {
        throw SheetError(
            QStringLiteral("シート「%1」に %2 行を挿入できません。内容がシートの最終行 (%3 行目) を超えます。"
                           "シートの下の方にある内容を消してください。")
                .arg(m_name)
                .arg(count)
                .arg(SheetLimits::MaxRows));
    };
    // Rows above first do not move, so the check starts at whichever is lower on the sheet: first,
    // or the first row that would be pushed off.
    for (qsizetype r = std::max(lastKept + 1, first); r <= m_rows.size(); ++r) {
        for (const Entry& entry : m_rows.at(r - 1)) {
            if (!entry.cell.text.isEmpty() || m_styles.at(entry.cell.style).showsWithoutText())
                overflow();
        }
    }
    for (const CellRect& area : m_merges) {
        if (area.top != 0 && area.bottom >= first && area.bottom > lastKept)
            overflow();
    }

    // Blank cells, row formats and heights pushed off the sheet show nothing and are dropped.
    moveRows(first, first, lastKept, count);

    const QList<CellRect> old = mergedAreas();
    m_merges.clear();
    m_mergeRows.clear();
    for (CellRect area : old) {
        // With two rows inserted before row 5, an area over rows 3 to 6 grows to 3 to 8, while one
        // over 5 to 6 moves whole to 7 to 8.
        if (area.top >= first)
            area.top += count;
        if (area.bottom >= first)
            area.bottom += count;
        addMerge(area);
    }

    int& titleFirst = m_pageSetup.titleFirstRow;
    int& titleLast = m_pageSetup.titleLastRow;
    if (titleFirst > 0) {
        if (titleFirst >= first)
            titleFirst += count;
        if (titleLast >= first)
            titleLast += count;
        // Titles never block an insertion: a range pushed off entirely is switched off, and one
        // pushed off in part is cut at the last row.
        if (titleFirst > SheetLimits::MaxRows) {
            titleFirst = 0;
            titleLast = 0;
        } else {
            titleLast = std::min(titleLast, SheetLimits::MaxRows);
        }
    }
}

namespace {

QString areaName(const CellRect& area)
{
    return ColumnName(area.left) + QString::number(area.top) + u':' + ColumnName(area.right) +
           QString::number(area.bottom);
}

} // namespace

void Sheet::checkRowMerges(int row) const
{
    for (const CellRect& area : m_merges) {
        if (area.top != 0 && area.top <= row && area.bottom >= row && area.rows() > 1)
            throw SheetError(
                QStringLiteral("シート「%1」の %2 行目の結合セル %3 が行の外へ広がっているため、行を写せません。"
                               "結合をその行の中に収めてください。")
                    .arg(m_name)
                    .arg(row)
                    .arg(areaName(area)));
    }
}

void Sheet::insertRowCopies(int source, int first, int count)
{
    // Checked before anything moves, so that an error names the area as the sheet had it.
    checkRowMerges(source);
    insertRows(first, count);
    // Inserting at or above the source pushes it down: with source 5, first 3 and count 2, the row
    // to copy is now row 7 and the copies fill rows 3 and 4.
    copyRow(source >= first ? source + count : source, first, first + count - 1);
}

void Sheet::copyRow(int source, int first, int last)
{
    if (first > last || (source >= first && source <= last) || source < 1 || first < 1 || last > SheetLimits::MaxRows)
        throw SheetError(QStringLiteral("シート「%1」の %2 行目を %3〜%4 行目に写せません。")
                             .arg(m_name)
                             .arg(source)
                             .arg(first)
                             .arg(last));
    // After this check an area that touches the source row lies wholly inside it, so the loop
    // below finds all of them by comparing top and bottom.
    checkRowMerges(source);
    QList<CellRect> sourceMerges;
    QList<int> replaced;
    for (int i = 0; i < m_merges.size(); ++i) {
        const CellRect& area = m_merges.at(i);
        if (area.top == 0)
            continue;
        if (area.top == source && area.bottom == source) {
            sourceMerges.append(area);
        } else if (area.top <= last && area.bottom >= first) {
            // Replacing the rows would cut such an area in two. The error comes while areas are
            // still only being collected, before any is dissolved.
            if (area.top < first || area.bottom > last)
                throw SheetError(
                    QStringLiteral("シート「%1」の結合セル %2 の一部だけを書き換えることになるため、行を写せません。")
                        .arg(m_name)
                        .arg(areaName(area)));
            replaced.append(i);
        }
    }
    for (int index : replaced)
        removeMerge(index);

    // Held by value, because growing the table below may move the rows. QList shares its data, so
    // this copies no entries.
    const Row rowCells = source <= m_rows.size() ? m_rows.at(source - 1) : Row();
    const auto rowStyle = m_rowStyles.constFind(source);
    // Taken out of the table now, since the inserts in the loop can invalidate the iterator. An
    // empty optional means the source has no row format, and the copies then lose theirs.
    const std::optional<int> style =
        rowStyle == m_rowStyles.constEnd() ? std::nullopt : std::optional(rowStyle.value());
    const auto rowHeight = m_rowHeights.constFind(source);
    const std::optional<double> height =
        rowHeight == m_rowHeights.constEnd() ? std::nullopt : std::optional(rowHeight.value());
    // A blank source needs no growth, because rows past the table already count as empty.
    // Otherwise the table must reach last, or the later copies would be skipped.
    if (!rowCells.isEmpty())
        rowFor(last);
    for (int r = first; r <= last; ++r) {
        // The copies share the source row's entries until one of them is written.
        if (r <= m_rows.size())
            m_rows[r - 1] = rowCells;
        if (style)
            m_rowStyles.insert(r, *style);
        else
            m_rowStyles.remove(r);
        if (height)
            m_rowHeights.insert(r, *height);
        else
            m_rowHeights.remove(r);
        for (CellRect area : sourceMerges) {
            area.top = r;
            area.bottom = r;
            addMerge(area);
        }
    }
}

std::optional<CellRect> Sheet::usedArea() const
{
    int lastRow = 0;
    int lastColumn = 0;
    for (qsizetype r = 1; r <= m_rows.size(); ++r) {
        for (const Entry& entry : m_rows.at(r - 1)) {
            if (entry.cell.text.isEmpty() && !m_styles.at(entry.cell.style).showsWithoutText())
                continue;
            lastRow = std::max(lastRow, int(r));
            lastColumn = std::max(lastColumn, entry.column);
        }
    }
    // A merged area counts even when blank. Text in C5 and a merged B2:D3 give last row 5 and last
    // column 4, hence A1:D5.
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
    for (qsizetype r = 1; r <= m_rows.size(); ++r) {
        for (const Entry& entry : m_rows.at(r - 1)) {
            if (!entry.cell.text.isEmpty() || m_styles.at(entry.cell.style).showsWithoutText())
                visit(int(r), entry.column);
        }
    }
    // Anchors are visited without regard to the cells, so a cell that has text and also anchors a
    // picture is visited more than once.
    for (const SheetPicture& picture : m_pictures)
        visit(picture.row, picture.column);
}

void Sheet::addPicture(const SheetPicture& picture)
{
    // The anchor must lie on the sheet, since moveRows later shifts the picture by its row.
    if (picture.row < 1 || picture.row > SheetLimits::MaxRows || picture.column < 1 ||
        picture.column > SheetLimits::MaxColumns)
        throw SheetError(QStringLiteral("シート「%1」のその位置には画像を置けません。").arg(m_name));
    m_pictures.append(picture);
}

bool Sheet::hasShowingLineStyle() const
{
    if (defaultStyle().showsWithoutText())
        return true;
    // Both tables hold format indexes as values, so one loop serves rows and columns.
    for (const QHash<int, int>* styles : {&m_rowStyles, &m_columnStyles}) {
        for (const int index : *styles) {
            if (m_styles.at(index).showsWithoutText())
                return true;
        }
    }
    return false;
}
