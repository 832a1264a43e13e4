// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// One save of a large group sheet, for a test that kills it part-way: `savechild xlsx|pdf <path> <n>
// [named]`. Says "saving" on its standard output once the sheet is filled, then writes the file.
#include "groupsheet.h"
#include "pdfwriter.h"
#include "printkind.h"
#include "printrun.h"
#include "replacingfile.h"
#include "sheettestsupport.h"
#include "xlsxexport.h"

#include <QGuiApplication>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    const QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4 || (args.at(1) != u"xlsx" && args.at(1) != u"pdf")) {
        std::fputs("usage: savechild xlsx|pdf <path> <n> [named]\n", stderr);
        return 2;
    }
    std::optional<ReplacingFile::NamedOnly> named;
    if (args.size() > 4 && args.at(4) == u"named")
        named.emplace();
    try {
        OpenTemplate open;
        const QString sheetName = SheetNameOfKind(PrintKind::Groups);
        BuiltinWorksheet& worksheet = open.worksheet(sheetName);
        FillGroupSheet(worksheet, groupsOf(args.at(3).toInt()));
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
        if (args.at(1) == u"xlsx")
            XlsxExport::write(worksheet.sheet(), args.at(2));
        else
            PdfWriter::write(worksheet.sheet(), sheetName, args.at(2));
    } catch (const TavloError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
