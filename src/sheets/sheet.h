// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "cellrect.h"
#include "cellstyle.h"
#include "pagesetup.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// A picture over the cells, anchored at one: it moves with the anchor's row and is printed on the page
// that shows the anchor.
struct SheetPicture
{
    int row = 1;
    int column = 1;
    QRectF place; // in points from the anchor cell's top-left corner
    QByteArray png;
};

// One worksheet held in memory: cell texts, formats, merged areas, column widths, row heights and
// page setup. Values are plain text; nothing is ever evaluated. Cells are stored row by row, each row
// sorted by column, so a fill that runs down the sheet appends and a copy of the sheet shares them.
class Sheet
{
public:
    explicit Sheet(const QString& name = {}, const CellStyle& defaultStyle = {});

    const QString& name() const { return m_name; }

    // The text of a cell, empty when it holds none.
    QString text(int row, int column) const;
    // Sets the text of one cell; a cell not yet stored takes the format it showed.
    void setText(int row, int column, const QString& text);
    // Empties the texts of the block and keeps the formats.
    void clearTexts(const CellRect& block);

    // The format a cell shows: its own, else its row's, else its column's, else the sheet's default.
    const CellStyle& style(int row, int column) const;
    // Gives a cell a format of its own.
    void setStyle(int row, int column, const CellStyle& style);
    // Changes the format of every cell of the block by the given edit. An edit named by a key other
    // than 0 always makes the same change, so what it made of a format is remembered across calls.
    void editStyles(const CellRect& block, const std::function<void(CellStyle&)>& edit, quint32 key = 0);
    // The format of cells in the row or column that have none of their own.
    void setRowStyle(int row, const CellStyle& style);
    void setColumnStyle(int column, const CellStyle& style);
    const CellStyle& defaultStyle() const { return m_styles.front(); }
    // The format of the column's cells that have none of their own and whose row has none.
    const CellStyle& columnStyle(int column) const { return m_styles.at(m_columnStyles.value(column, 0)); }
    // The format a cell shows and its text, found with one lookup.
    const CellStyle& styleAndText(int row, int column, QString& text) const;

    // Merges the block into one area; merged areas that it overlaps are dissolved first. The texts
    // of the block other than its top-left cell are dropped.
    void merge(const CellRect& block);
    // The merged area that holds the cell, if any.
    std::optional<CellRect> mergedArea(int row, int column) const;
    // Every merged area, in no particular order.
    QList<CellRect> mergedAreas() const;

    // Widths of columns and heights of rows in points.
    double columnWidth(int column) const;
    void setColumnWidth(int column, double points);
    double rowHeight(int row) const;
    void setRowHeight(int row, double points);
    double defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultColumnWidth(double points) { m_defaultColumnWidth = points; }
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double points) { m_defaultRowHeight = points; }

    // Removes the rows first to last; the cells, formats, merged areas, heights and print titles
    // below move up.
    void deleteRows(int first, int last);
    // Inserts count empty rows before row first; everything from row first down moves down, and a
    // merged area or print-title range that spans the insertion point grows. Raises SheetError, and
    // changes nothing, when a shown cell or a merged area would move past the sheet's last row.
    void insertRows(int first, int count);
    // Makes each of the rows first to last a copy of row source: texts, cell and row formats, height
    // and the merged areas inside the row. Raises SheetError, and changes nothing, when a merged area
    // reaches out of the source row or the rows overlap it.
    void copyRow(int source, int first, int last);
    // Inserts count rows before row first, each a copy of row source, with the checks of both.
    void insertRowCopies(int source, int first, int count);

    // The block from A1 to the last row and column that hold text, a border, a fill or a merged area;
    // empty when the sheet shows nothing.
    std::optional<CellRect> usedArea() const;
    // Calls visit for every stored cell that shows on paper: text, or a border or fill of its own; and
    // for the anchor of every picture.
    void forEachShowingCell(const std::function<void(int row, int column)>& visit) const;
    // True when the default, a row's or a column's format shows without text, so that cells without
    // an entry may show.
    bool hasShowingLineStyle() const;

    // Pictures, in the order they were added.
    void addPicture(const SheetPicture& picture);
    const QList<SheetPicture>& pictures() const { return m_pictures; }

    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }

private:
    struct Cell
    {
        QString text;
        int style = 0;
    };
    struct Entry
    {
        int column;
        Cell cell;
    };
    using Row = QList<Entry>; // sorted by column

    // Moves cells, row formats and heights: rows above first stay, rows from to to move by that many
    // rows, the others go.
    void moveRows(int first, int from, int to, int by);
    int intern(const CellStyle& style);
    int styleIndex(int row, int column) const;
    const Cell* findCell(int row, int column) const;
    Cell& cellFor(int row, int column);
    // The row's entries for writing, with the rows above it made.
    Row& rowFor(int row);
    void removeMerge(int index);
    void addMerge(const CellRect& area);
    // Raises SheetError when a merged area holds cells of the row and of another.
    void checkRowMerges(int row) const;

    QString m_name;
    QList<Row> m_rows;         // row r at [r - 1]; rows past the last one stored are empty
    QList<CellStyle> m_styles; // index 0 is the default
    QHash<CellStyle, int> m_styleIndex;
    QHash<quint64, int> m_edited; // an edit's key and the format it changed: the format it made
    QHash<int, int> m_rowStyles;
    QHash<int, int> m_columnStyles;
    QHash<int, double> m_columnWidths;
    QHash<int, double> m_rowHeights;
    double m_defaultColumnWidth = 54;
    double m_defaultRowHeight = 13.5;
    QList<CellRect> m_merges;      // a dissolved area keeps its slot with top 0
    QList<QList<int>> m_mergeRows; // row r at [r - 1]: the slots of the merged areas that reach into it
    PageSetup m_pageSetup;
    QList<SheetPicture> m_pictures;
};
