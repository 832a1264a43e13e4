// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include "sheet.h"

#include <optional>
#include <vector>

#include <QFont>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

class PdfTextLayer;
class QPainter;

// Lays a worksheet's used area out on pages as its page setup asks (paper, orientation, margins,
// scale or fit to page, header and footer) and paints them: column widths, row heights, merged
// cells, alignment, fonts, fills and borders, never grid lines. Pages run down the sheet, then across;
// print-title rows are repeated at the top of every page that does not show them itself.
class PageRenderer
{
public:
    static constexpr int MaxPages = 2000;

    // The cells and rows that one page shows, and the title rows printed above them (0 when none).
    struct Page
    {
        int firstRow = 1;
        int lastRow = 0;
        int firstColumn = 1;
        int lastColumn = 0;
        int titleFirstRow = 0;
        int titleLastRow = 0;
    };

    // Lays the sheet out; the renderer keeps a copy, so the sheet may change or go afterwards.
    // Raises SheetError when the sheet would need more than MaxPages pages.
    explicit PageRenderer(const Sheet& sheet, const QString& documentName = {});

    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int index) const { return m_pages.at(index); }
    // Paper size and orientation, with no margins: the renderer places the sheet's margins itself.
    QPageLayout pageLayout() const;
    // The paper in points, turned as the orientation says.
    QSizeF paperSize() const { return m_paper; }
    // The factor by which the sheet is drawn: the template's scale, or what fits it to the page.
    double scale() const { return m_scale; }
    // Where a cell of the page stands on the paper, in points from its top-left corner; a title row
    // that the page repeats stands in the title band.
    QRectF cellRect(int index, int row, int column) const;
    // Paints a page; the painter's device has its origin at the paper's top-left corner. Every text
    // drawn is noted in textLayer when one is given.
    void paint(QPainter& painter, int index, PdfTextLayer* textLayer = nullptr) const;
    // A page painted on white paper at the given resolution.
    QImage pageImage(int index, double dpi) const;

private:
    // Rows first to last and the page's columns, as one block painted at the top of its own clip.
    struct Band
    {
        int firstRow;
        int lastRow;
        int firstColumn;
        int lastColumn;
    };
    // What the painting of a band reads of each of its cells, looked up once.
    struct CellView
    {
        const CellStyle* style;
        QString text;
        std::optional<CellRect> merge;
    };
    // One font per cell style and painter resolution.
    struct FontEntry
    {
        QFont font;
    };

    // Edges from the sheet's top-left corner, in points; also for cells past the used area.
    double columnX(int column) const;
    double rowY(int row) const;
    double titleHeight(const Page& page) const;
    QPointF origin(const Page& page) const;
    using Runs = QList<std::pair<int, int>>; // first and last row (or column) of each page's run
    void takePrintTitles(double height);
    std::pair<Runs, Runs> cutAtScale(double width, double height);
    QList<std::pair<int, int>> cutRows(double limit) const;
    void findShownPages(const QList<std::pair<int, int>>& columnRuns, const QList<std::pair<int, int>>& rowRuns,
                        const std::vector<std::pair<int, int>>& showing, const QList<CellRect>& merges);
    QList<CellView> viewOf(const Band& band) const;
    // The style's font, or the same shrunk to quarters points of the sheet when quarters is not 0.
    const FontEntry& fontOf(const QPainter& painter, const CellStyle& style, int quarters = 0) const;
    void paintBand(QPainter& painter, const Band& band) const;
    void paintText(QPainter& painter, const Band& band, const QList<CellView>& cells, int row, int column,
                   const QRectF& area, const CellStyle& style, const QString& text) const;
    void paintBorders(QPainter& painter, const Band& band, const QList<CellView>& cells) const;
    void paintBorderLines(QPainter& painter, const Band& band, const QList<CellView>& cells,
                          Qt::Orientation orientation) const;
    void paintHeaderFooter(QPainter& painter, int index) const;

    Sheet m_sheet;
    QString m_documentName;
    QPageSize m_pageSize;
    QSizeF m_paper;
    double m_scale = 1;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    QList<double> m_columnX; // left edge of column c at [c - 1], one past the last column too
    QList<double> m_rowY;    // top edge of row r at [r - 1], one past the last row too
    QList<Page> m_pages;
    int m_titleFirstRow = 0; // print titles inside the used area, 0 when none
    int m_titleLastRow = 0;
    mutable QHash<std::pair<const CellStyle*, int>, FontEntry> m_fonts;
    mutable double m_fontDpi = 0;
    mutable PdfTextLayer* m_textLayer = nullptr; // while a page is painted
};
