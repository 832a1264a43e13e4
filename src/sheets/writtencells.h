// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

class SheetWorksheet;

// The cells that a fill wrote and what it wrote there, read back before the sheet is shown, printed
// or saved: a template can swallow a written text (a cell merged into its neighbour shows nothing of
// its own), and a sheet that lost names must never pass for a finished one.
class WrittenCells
{
public:
    void add(int row, int column, const QString& text);
    void append(const WrittenCells& other);
    qsizetype size() const { return m_cells.size(); }

    // Raises SheetError naming the first cell that does not read back what was written, with the
    // sheet's name and the template file it came from.
    void check(SheetWorksheet& sheet, const QString& sheetName, const QString& templateFile) const;

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    QList<Cell> m_cells;
};
