// Tavlo — draws the day's groupings of a competition.
#include "benchdata.h"

#include "builtinapplication.h"
#include "builtinworksheet.h"
#include "dialogpreview.h"
#include "groupbuilder.h"
#include "imagepreview.h"
#include "lotterysheet.h"
#include "pagerenderer.h"
#include "previewwindow.h"
#include "printrun.h"
#include "qthost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The real host, except that messages are counted instead of shown, so that nothing blocks.
class QuietHost : public QtHost
{
public:
    MsgResult MessageBox(const QString&, MsgIcon, MsgButtons, const QString& = {}) override
    {
        ++messages;
        return MsgResult::Ok;
    }
    // The build puts the template beside the benchmark program.
    QString ProgramFolder() override { return QCoreApplication::applicationDirPath(); }

    int messages = 0;
};

// Loads the template, fills the lottery sheet (kind 2) for that many participants and paints
// every page into an image.
void BM_PrintRunLottery(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const GroupTable groups = BuildGroups(benchNames(n));
    QuietHost host;
    ImagePreview preview(96);
    int pages = 0;
    preview.setPageHandler([&pages](const QImage& page) {
        benchmark::DoNotOptimize(page.constBits());
        ++pages;
    });
    for (auto _ : state)
        PrintRun(host, 2, groups, n, [&preview] { return std::make_unique<BuiltinApplication>(preview); });
    if (host.messages != int(state.iterations()) || preview.shown() != int(state.iterations()))
        state.SkipWithError("the print run did not reach the preview; is Tavlo.xls beside the program?");
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PrintRunLottery)->Arg(125)->Arg(1000)->Unit(benchmark::kMillisecond);

// Loads the template, fills the lottery sheet and writes every page as PDF to a file.
void BM_WritePdfLottery(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const GroupTable groups = BuildGroups(benchNames(n));
    const QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/Tavlo.xls");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lottery.pdf"));
    ImagePreview unused;
    int pages = 0;
    for (auto _ : state) {
        BuiltinApplication application(unused);
        auto& sheet =
            dynamic_cast<BuiltinWorksheet&>(application.Open(templatePath).Worksheets(QStringLiteral("アミダ")));
        FillLotterySheet(sheet, groups, 1);
        const PageRenderer renderer(sheet.sheet(), QStringLiteral("Tavlo.xls"));
        QPdfWriter writer(pdf);
        writer.setPageLayout(renderer.pageLayout());
        writer.setResolution(1200);
        QPainter painter(&writer);
        for (int i = 0; i < renderer.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            renderer.paint(painter, i);
        }
        painter.end();
        pages = renderer.pageCount();
    }
    if (QFileInfo(pdf).size() < 1000)
        state.SkipWithError("no PDF written");
    state.counters["pages"] = pages;
    state.counters["KiB"] = double(QFileInfo(pdf).size()) / 1024;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WritePdfLottery)->Arg(1000)->Unit(benchmark::kMillisecond);

// The lottery print run with the real preview window, from its start to the first page painted on
// the screen; the window is closed at once after that.
void BM_PreviewFirstPage(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const GroupTable groups = BuildGroups(benchNames(n));
    QuietHost host;
    DialogPreview preview;
    QElapsedTimer clock;
    qint64 firstPage = -1;
    int pages = 0;
    preview.setShownHandler([&](PreviewWindow& window) {
        pages = window.pageCount();
        QObject::connect(&window, &PreviewWindow::pagePainted, &window, [&] {
            if (firstPage < 0)
                firstPage = clock.nsecsElapsed();
            QMetaObject::invokeMethod(&window, &QDialog::reject, Qt::QueuedConnection);
        });
    });
    for (auto _ : state) {
        firstPage = -1;
        clock.start();
        PrintRun(host, 2, groups, n, [&preview] { return std::make_unique<BuiltinApplication>(preview); });
        if (firstPage < 0) {
            state.SkipWithError("the preview painted no page");
            break;
        }
        state.SetIterationTime(double(firstPage) / 1e9);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Arg(1000)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory of the program in MiB, as the system counts it.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return -1;
}

// Memory of the lottery preview: above the idle program while it is open and paged through, and what
// stays after ten previews of 1,000 participants were opened and closed.
void BM_PreviewMemory(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const GroupTable groups = BuildGroups(benchNames(n));
    const GroupTable thousand = BuildGroups(benchNames(1000));
    QuietHost host;
    DialogPreview preview;
    double open = 0;
    preview.setShownHandler([&](PreviewWindow& window) {
        QObject::connect(&window, &PreviewWindow::pagePainted, &window, [&window, &open](int index) {
            // Page on through the first pages as a user would, then note the memory and close.
            if (index < 8) {
                QMetaObject::invokeMethod(
                    &window, [&window, index] { window.setCurrentPage(index + 1); }, Qt::QueuedConnection);
                return;
            }
            open = std::max(open, residentMiB());
            QMetaObject::invokeMethod(&window, &QDialog::reject, Qt::QueuedConnection);
        });
    });
    auto run = [&](const GroupTable& table, int count) {
        PrintRun(host, 2, table, count, [&preview] { return std::make_unique<BuiltinApplication>(preview); });
    };
    run(thousand, 1000); // fonts, icons and the template's first load belong to the idle program
    const double idle = residentMiB();
    for (auto _ : state)
        run(groups, n);
    const double closed = residentMiB();
    for (int i = 0; i < 10; ++i)
        run(thousand, 1000);
    const double afterTen = residentMiB();
    state.counters["idleMiB"] = idle;
    state.counters["openAboveIdleMiB"] = open - idle;
    state.counters["closedAboveIdleMiB"] = closed - idle;
    state.counters["tenMoreAboveIdleMiB"] = afterTen - idle;
}
BENCHMARK(BM_PreviewMemory)->Arg(32767)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
