// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "builtinapplication.h"
#include "builtinworkbook.h"
#include "celladdress.h"
#include "groupsheet.h"
#include "imagepreview.h"
#include "pagerenderer.h"
#include "sheetchecks.h"
#include "sheeterror.h"
#include "workbookreader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// Sheets whose used area holds more cells than this are checked but not painted: painting costs
// about a cell's worth of work per cell, and one input must stay well under a second.
constexpr qint64 maxPaintedCells = 20000;
// Pages painted per sheet; the rest are laid out only.
constexpr int maxPaintedPages = 24;
// Small pages: an A4 sheet is about 100 × 140 dots, enough to reach every painting path.
constexpr double dpi = 12;

bool validLength(double points)
{
    return std::isfinite(points) && points >= 0 && points <= 10000;
}

// What any loaded sheet must satisfy: merged areas inside the sheet, of more than one cell, not
// overlapping and found again from their cells; the used area inside the sheet; lengths, font sizes
// and page setup within what the reader accepts.
void checkSheet(const Sheet& sheet)
{
    const QList<CellRect> areas = sheet.mergedAreas();
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const CellRect& a = areas.at(i);
        if (!insideSheet(a) || (a.rows() == 1 && a.columns() == 1))
            __builtin_trap();
        if (sheet.mergedArea(a.top, a.left) != a || sheet.mergedArea(a.bottom, a.right) != a)
            __builtin_trap();
        if (areas.size() <= 2000) {
            for (qsizetype j = i + 1; j < areas.size(); ++j) {
                if (a.intersects(areas.at(j)))
                    __builtin_trap();
            }
        }
    }
    const auto used = sheet.usedArea();
    if (used && (!insideSheet(*used) || used->top != 1 || used->left != 1))
        __builtin_trap();
    const int lastRow = used ? std::min(used->bottom, 2000) : 1;
    const int lastColumn = used ? used->right : 1;
    for (int r = 1; r <= lastRow; ++r) {
        if (!validLength(sheet.rowHeight(r)))
            __builtin_trap();
    }
    for (int c = 1; c <= lastColumn; ++c) {
        if (!validLength(sheet.columnWidth(c)))
            __builtin_trap();
    }
    if (used && qint64(used->rows()) * used->columns() <= maxPaintedCells) {
        for (int r = 1; r <= used->bottom; ++r) {
            for (int c = 1; c <= used->right; ++c) {
                const double size = sheet.style(r, c).fontSize;
                if (!std::isfinite(size) || size < 1 || size > 409)
                    __builtin_trap();
            }
        }
    }
    const PageSetup& page = sheet.pageSetup();
    for (double inches :
         {page.marginTop, page.marginBottom, page.marginLeft, page.marginRight, page.headerMargin, page.footerMargin}) {
        if (!validLength(inches))
            __builtin_trap();
    }
    if (page.scale < 10 || page.scale > 400 || page.fitWidth < 0 || page.fitHeight < 0)
        __builtin_trap();
    if ((page.titleFirstRow == 0) != (page.titleLastRow == 0) || page.titleFirstRow < 0 ||
        page.titleFirstRow > page.titleLastRow || page.titleLastRow > SheetLimits::MaxRows)
        __builtin_trap();
}

// Fills every sheet as the group sheet does, with more groups than the template's frame holds:
// either the sheet refuses with SheetError, or each group stands numbered in its row, with what
// stood below the frame moved down, and the model keeps its invariants.
void growFrames(const Workbook& parsed, size_t size)
{
    const int count = 12 + int(size % 53);
    GroupTable groups;
    for (int g = 1; g <= count; ++g)
        groups.append(
            GroupRow{QString::number(g),
                     {QStringLiteral("%1a").arg(g), QStringLiteral("%1b").arg(g), QStringLiteral("%1c").arg(g)}});
    ImagePreview preview(dpi);
    BuiltinApplication application(preview);
    BuiltinWorkbook book(application, parsed, QStringLiteral("fuzz.xls"));
    for (const Sheet& original : parsed.sheets()) {
        BuiltinWorksheet& worksheet = dynamic_cast<BuiltinWorksheet&>(book.Worksheets(original.name()));
        const QString below = original.text(16, 1);
        try {
            FillGroupSheet(worksheet, groups);
        } catch (const SheetError&) {
            continue;
        }
        const Sheet& sheet = worksheet.sheet();
        for (int g = 1; g <= count; ++g) {
            if ((g > 11 && sheet.text(g + 4, 1) != QString::number(g)) ||
                sheet.text(g + 4, 3) != groups.at(g - 1).places.at(0) ||
                sheet.text(g + 4, 7) != groups.at(g - 1).places.at(2))
                __builtin_trap();
        }
        if (sheet.text(count + 5, 1) != below)
            __builtin_trap();
        checkSheet(sheet);
    }
}

// Lays the sheet out and paints its pages: at least one page, each inside the used area, pages
// that do not overlap, every image of the paper's size.
void renderSheet(const Sheet& sheet)
{
    const auto used = sheet.usedArea();
    if (used && qint64(used->rows()) * used->columns() > maxPaintedCells)
        return;
    std::optional<PageRenderer> laidOut;
    try {
        laidOut.emplace(sheet, QStringLiteral("fuzz.xls"));
    } catch (const SheetError&) {
        return; // more pages than a print run takes: refused, as it must be
    }
    const PageRenderer& renderer = *laidOut;
    if (renderer.pageCount() < 1 || renderer.pageCount() > PageRenderer::MaxPages || !std::isfinite(renderer.scale()) ||
        renderer.scale() <= 0)
        __builtin_trap();
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const PageRenderer::Page& p = renderer.page(i);
        if (!used) {
            if (renderer.pageCount() != 1 || p.lastRow >= p.firstRow)
                __builtin_trap();
            continue;
        }
        const CellRect block{p.firstRow, p.firstColumn, p.lastRow, p.lastColumn};
        if (!insideSheet(block) || block.bottom > used->bottom || block.right > used->right)
            __builtin_trap();
        for (int j = 0; j < i && i < 200; ++j) {
            const PageRenderer::Page& q = renderer.page(j);
            if (block.intersects(CellRect{q.firstRow, q.firstColumn, q.lastRow, q.lastColumn}))
                __builtin_trap();
        }
    }

    const QSize size(int(std::lround(renderer.paperSize().width() * dpi / 72)),
                     int(std::lround(renderer.paperSize().height() * dpi / 72)));
    if (renderer.pageCount() <= maxPaintedPages) {
        // The preview the tests use, page by page.
        ImagePreview preview(dpi);
        int pages = 0;
        preview.setPageHandler([&](const QImage& image) {
            if (image.size() != size)
                __builtin_trap();
            ++pages;
        });
        preview.Show(sheet, QStringLiteral("fuzz.xls"));
        if (pages != renderer.pageCount())
            __builtin_trap();
        return;
    }
    for (int i = 0; i < maxPaintedPages; ++i)
        renderer.pageImage(i, dpi);
}

} // namespace

// The fallback font patterns that Qt's fontconfig engine caches while shaping text are reported as
// leaked at exit; they are Qt's, and would hide any leak of the program's own. The quick unwinder
// stops inside fontconfig, hence the library too; the program never calls fontconfig itself.
// The sanitizer runtime looks the hook up by this reserved name.
extern "C" const char* __lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:QFontEngineMultiFontConfig::getMatchPatternForFallback\n"
           "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// The bytes of a template: either the reader raises SheetError, or every sheet of the workbook
// keeps the model's invariants, lays out and paints; deleting rows and growing the group frame, as
// the group sheet does, keep them too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Workbook book;
    try {
        book = WorkbookReader::readBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const SheetError&) {
        return 0;
    }
    if (book.count() == 0)
        __builtin_trap();
    growFrames(book, size);
    for (qsizetype i = 0; i < book.count(); ++i) {
        Sheet& sheet = book.at(i);
        if (sheet.name().isEmpty())
            __builtin_trap();
        checkSheet(sheet);
        renderSheet(sheet);
        sheet.deleteRows(10, 15);
        checkSheet(sheet);
    }
    return 0;
}
