// Tavlo — draws the day's groupings of a competition.
#include "printrun.h"

#include "builtinapplication.h"
#include "dialogpreview.h"
#include "groupsheet.h"
#include "host.h"
#include "lotterysheet.h"

#include <exception>
#include <optional>

namespace {

constexpr int lotteryLimit = 20;

QString templatePath(Host& host)
{
    QString folder = host.ProgramFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QString::fromUtf16(TemplateFileName);
}

} // namespace

void PrintRun(Host& host, int kind, const GroupTable& groups, int n)
{
    DialogPreview preview;
    PrintRun(host, kind, groups, n, [&preview] { return std::make_unique<BuiltinApplication>(preview); });
}

void PrintRun(Host& host, int kind, const GroupTable& groups, int n, const SheetApplicationFactory& createApplication)
{
    if (kind == 0 && n > lotteryLimit) {
        host.MessageBox(QStringLiteral("20を超えています。"), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("エラー"));
        return;
    }

    // The closing message only follows a run in which nothing failed, clean-up included.
    bool succeeded = false;
    {
        // Declared first, so that the normal cursor comes back after everything else is released.
        std::optional<WaitCursor> wait;
        std::unique_ptr<SheetApplication> application;
        SheetWorkbook* book = nullptr;
        try {
            const QString path = templatePath(host);
            wait.emplace(host);
            application = createApplication();
            book = &application->Open(path);
            SheetWorksheet* sheet = nullptr;
            switch (kind) {
            case 0:
                sheet = &book->Worksheets(QStringLiteral("組合新"));
                FillGroupSheet(*sheet, groups);
                FillLotterySheet(*sheet, groups, 52 - 2 * n);
                break;
            case 1:
                sheet = &book->Worksheets(QStringLiteral("組合せ"));
                FillGroupSheet(*sheet, groups);
                break;
            case 2:
                sheet = &book->Worksheets(QStringLiteral("アミダ"));
                FillLotterySheet(*sheet, groups, 1);
                break;
            default:
                break;
            }
            if (sheet) {
                sheet->Select();
                application->SetVisible(true);
                application->PrintPreview();
                succeeded = true;
            }
        } catch (const std::exception&) {
            // The error exit: nothing is reported, everything is cleaned up below.
        }

        // Each step that finds nothing to act on is skipped; a failure of one does not stop the next.
        if (book) {
            try {
                book->Close();
            } catch (const std::exception&) {
                succeeded = false;
            }
            book = nullptr;
        }
        if (application) {
            try {
                application->Quit();
            } catch (const std::exception&) {
                succeeded = false;
            }
            application.reset();
        }
    }

    if (succeeded)
        host.MessageBox(QStringLiteral("印刷処理を終了しました。"), MsgIcon::Information, MsgButtons::Ok);
}
