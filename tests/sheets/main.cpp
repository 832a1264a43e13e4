// Tavlo — draws the day's groupings of a competition.
#include "tst_printrun.h"
#include "tst_render.h"
#include "tst_sheetfill.h"
#include "tst_workbook.h"

#include <QApplication>
#include <QTest>

int main(int argc, char* argv[])
{
    // Widgets, because one test drives the real preview window.
    QApplication app(argc, argv);
    int failed = 0;
    {
        WorkbookTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        SheetFillTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        RenderTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        PrintRunTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
