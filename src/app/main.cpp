// Tavlo — draws the day's groupings of a competition.
#include "fonts.h"
#include "printrun.h"
#include "qthost.h"
#include "roster.h"
#include "tavlof.h"
#include "tavloversion.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QString::fromUtf8(TavloVersion::Text));
    RegisterFontSubstitutes();
    // Message boxes and choosers speak Japanese too: give them the windows' face.
    QApplication::setFont(ProgramFont(9));

    QtHost host;
    Roster roster;
    const PrintRunCallback printRun = [&host](int kind, const GroupTable& groups, int n) {
        PrintRun(host, kind, groups, n);
        return true;
    };
    TavloF window(host, roster, printRun);
    host.setDialogParent(&window);
    window.show();
    return app.exec();
}
