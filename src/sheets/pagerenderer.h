// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include "pagination.h"
#include "sheet.h"

#include <optional>

#include <QFont>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

class PdfTextLayer;
class QPainter;

// Paints the pages of a worksheet that Pagination lays out: column widths, row heights, merged cells,
// alignment, indents, fonts, fills and borders, never grid lines; the page header and footer; the
// print-title rows at the top of every page that does not show them itself. How a page is painted is
// told at the top of pagerenderer.cpp.
class PageRenderer
{
public:
    static constexpr int MaxPages = Pagination::MaxPages;
    using Page = Pagination::Page;

    // Lays the sheet out; the renderer keeps a copy, so the sheet may change or go afterwards.
    // Raises SheetError when the sheet would need more than MaxPages pages.
    explicit PageRenderer(const Sheet& sheet, const QString& documentName = {});
    // The layout points into the renderer's own copy of the sheet.
    Q_DISABLE_COPY_MOVE(PageRenderer)

    int pageCount() const { return m_pagination.pageCount(); }
    const Page& page(int index) const { return m_pagination.page(index); }
    // Paper size and orientation, with no margins: the renderer places the sheet's margins itself.
    QPageLayout pageLayout() const { return m_pagination.pageLayout(); }
    // The paper in points, turned as the orientation says.
    QSizeF paperSize() const { return m_pagination.paperSize(); }
    // The factor by which the sheet is drawn: the template's scale, or what fits it to the page.
    double scale() const { return m_pagination.scale(); }
    // Where a cell of the page stands on the paper, in points from its top-left corner; a title row
    // that the page repeats stands in the title band.
    QRectF cellRect(int index, int row, int column) const { return m_pagination.cellRect(index, row, column); }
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
    // A cell's text laid out as one line (pagerenderer.cpp).
    struct OneLine;

    QList<CellView> viewOf(const Band& band) const;
    // The style's font, or the same shrunk to quarters points of the sheet when quarters is not 0.
    const FontEntry& fontOf(const QPainter& painter, const CellStyle& style, int quarters = 0) const;
    void paintBand(QPainter& painter, const Band& band) const;
    void paintText(QPainter& painter, const Band& band, const QList<CellView>& cells, int row, int column,
                   const QRectF& area, const CellStyle& style, const QString& text) const;
    void shrinkToFit(const QPainter& painter, const CellStyle& style, double room, OneLine& line) const;
    QRectF runOn(const Band& band, const QList<CellView>& cells, int row, int column, const QRectF& area,
                 Qt::Alignment align, double needed) const;
    void paintBorders(QPainter& painter, const Band& band, const QList<CellView>& cells) const;
    void paintBorderLines(QPainter& painter, const Band& band, const QList<CellView>& cells,
                          Qt::Orientation orientation) const;
    void paintHeaderFooter(QPainter& painter, int index) const;
    // The pictures anchored in the page's rows first to last and its columns, the origin at the top-left
    // of row first.
    void paintPictures(QPainter& painter, const Page& page, int first, int last) const;

    Sheet m_sheet;
    QString m_documentName;
    Pagination m_pagination;  // of m_sheet, so declared after it
    QList<QImage> m_pictures; // the sheet's pictures, decoded once
    mutable QHash<std::pair<const CellStyle*, int>, FontEntry> m_fonts;
    mutable double m_fontDpi = 0;
    mutable PdfTextLayer* m_textLayer = nullptr; // while a page is painted
};
