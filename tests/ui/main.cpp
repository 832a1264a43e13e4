// Tavlo — draws the day's groupings of a competition.
#include "fonts.h"
#include "tst_listf.h"
#include "tst_roomview.h"
#include "tst_support.h"
#include "tst_tavlof.h"
#include "tst_verf.h"

#include "testmain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    return runTests<SupportTest, TavloFTest, ListFTest, RoomViewTest, VerFTest>(argc, argv);
}
