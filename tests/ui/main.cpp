// Tavlo — draws the day's groupings of a competition.
#include "fonts.h"
#include "tst_listf.h"
#include "tst_support.h"
#include "tst_tavlof.h"
#include "tst_verf.h"

#include <QApplication>
#include <QTest>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    int failed = 0;
    {
        SupportTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TavloFTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        ListFTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        VerFTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
