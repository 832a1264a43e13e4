// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fonts.h"
#include "previewprintrun.h"
#include "qthost.h"
#include "qttranslations.h"
#include "roster.h"
#include "tavlof.h"
#include "tavloversion.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QString::fromUtf8(TavloVersion::Text));
    // Without the file Qt's dialogs stay in English; that is no reason not to start.
    InstallQtTranslations(app);
    RegisterFontSubstitutes();
    // Message boxes and choosers speak Japanese too: give them the windows' face.
    QApplication::setFont(ProgramFont(9));

    QtHost host;
    Roster roster;
    const PrintRunCallback printRun = [&host](PrintKind kind, const GroupTable& groups, int n) {
        return PrintRun(host, kind, groups, n);
    };
    TavloF window(host, roster, printRun);
    window.setSavePdf(
        [&host](PrintKind kind, const GroupTable& groups, int n) { return SavePdf(host, kind, groups, n); });
    host.setDialogParent(&window);
    window.show();
    return app.exec();
}
