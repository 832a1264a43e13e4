// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_glyphs.h"
#include "tst_groupframe.h"
#include "tst_hostiletemplate.h"
#include "tst_pages.h"
#include "tst_pdf.h"
#include "tst_plansheets.h"
#include "tst_printrun.h"
#include "tst_render.h"
#include "tst_savecrash.h"
#include "tst_sheetfill.h"
#include "tst_sheetrows.h"
#include "tst_textplacement.h"
#include "tst_workbook.h"
#include "tst_xlsx.h"

#include "testmain.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    return runTests<WorkbookTest, SheetFillTest, RenderTest, TextPlacementTest, PagesTest, PrintRunTest, GroupFrameTest,
                    SheetRowsTest, HostileTemplateTest, PdfTest, GlyphsTest, XlsxTest, SaveCrashTest, PlanSheetsTest>(
        argc, argv);
}
