// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_pages.h"

#include "dialogpreview.h"
#include "lotterysheet.h"
#include "modalwatch.h"
#include "pagerenderer.h"
#include "previewwindow.h"
#include "sheeterror.h"
#include "sheettestsupport.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

constexpr double dpi = 96;

bool inkIn(const QImage& image, const QRectF& points)
{
    const QRect box(QPoint(int(std::ceil(points.left() * dpi / 72)) + 1, int(std::ceil(points.top() * dpi / 72)) + 1),
                    QPoint(int(points.right() * dpi / 72) - 2, int(points.bottom() * dpi / 72) - 2));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                return true;
        }
    }
    return false;
}

// A sheet of numbered rows, one text each in column B, and title rows as given.
Sheet numberedRows(int rows, int titleFirst, int titleLast)
{
    CellStyle style;
    style.fontName = QStringLiteral("IPAGothic");
    Sheet sheet(QStringLiteral("rows"), style);
    for (int r = 1; r <= rows; ++r)
        sheet.setText(r, 2, r >= titleFirst && r <= titleLast ? QStringLiteral("見出し") : QString::number(r));
    sheet.setRowHeight(titleFirst > 0 ? titleFirst : 1, 30);
    sheet.pageSetup().titleFirstRow = titleFirst;
    sheet.pageSetup().titleLastRow = titleLast;
    return sheet;
}

} // namespace

void PagesTest::printTitles_repeatAboveEveryLaterPage_data()
{
    QTest::addColumn<int>("titleFirst");
    QTest::addColumn<int>("titleLast");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("first row") << 1 << 1;
    QTest::newRow("rows 2 to 3") << 2 << 3;
}

void PagesTest::printTitles_repeatAboveEveryLaterPage()
{
    QFETCH(int, titleFirst);
    QFETCH(int, titleLast);
    const Sheet sheet = numberedRows(200, titleFirst, titleLast);
    const PageRenderer renderer(sheet);
    const PageSetup& setup = sheet.pageSetup();
    const double bottom = renderer.paperSize().height() - setup.marginBottom * 72;
    QVERIFY(renderer.pageCount() >= 3);

    int next = 1;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const PageRenderer::Page& p = renderer.page(i);
        QCOMPARE(p.firstRow, next); // every row once, in order
        next = p.lastRow + 1;
        const bool repeats = titleFirst > 0 && i > 0;
        QCOMPARE(p.titleFirstRow, repeats ? titleFirst : 0);
        QCOMPARE(p.titleLastRow, repeats ? titleLast : 0);
        const QImage image = renderer.pageImage(i, dpi);
        const QRectF firstBody = renderer.cellRect(i, p.firstRow, 2);
        if (repeats) {
            // The titles stand at the top margin, the page's own rows right below them.
            const QRectF title = renderer.cellRect(i, titleFirst, 2);
            QCOMPARE(title.top(), setup.marginTop * 72);
            QVERIFY(inkIn(image, title));
            QCOMPARE(firstBody.top(), renderer.cellRect(i, titleLast, 2).bottom());
        } else {
            QCOMPARE(firstBody.top(), setup.marginTop * 72);
        }
        QVERIFY(inkIn(image, firstBody));
        QVERIFY(inkIn(image, renderer.cellRect(i, p.lastRow, 2)));
        QVERIFY2(renderer.cellRect(i, p.lastRow, 2).bottom() <= bottom + 0.01, qPrintable(QString::number(i)));
    }
    QCOMPARE(next, 201);
}

void PagesTest::pageLimit_refusesHugeLayoutAndKeepsSparseOne_data()
{
    QTest::addColumn<bool>("framedDefault");
    QTest::addColumn<bool>("refused");
    // Every cell of the used range shows a frame: 256 columns by 65536 rows make tens of thousands
    // of pages.
    QTest::newRow("frames everywhere") << true << true;
    // Only two cells show: two pages, however far apart.
    QTest::newRow("two far cells") << false << false;
}

void PagesTest::pageLimit_refusesHugeLayoutAndKeepsSparseOne()
{
    QFETCH(bool, framedDefault);
    QFETCH(bool, refused);
    CellStyle style;
    if (framedDefault)
        style.border(Edge::Bottom).line = BorderLine::Continuous;
    Sheet sheet(QStringLiteral("IV65536"), style);
    sheet.setText(1, 1, QStringLiteral("A1"));
    sheet.setText(65536, 256, QStringLiteral("IV65536"));
    if (!refused) {
        const PageRenderer renderer(sheet);
        QCOMPARE(renderer.pageCount(), 2);
        QCOMPARE(renderer.page(1).lastRow, 65536);
        QCOMPARE(renderer.page(1).lastColumn, 256);
        return;
    }
    try {
        const PageRenderer renderer(sheet);
        QFAIL(qPrintable(QStringLiteral("laid out %1 pages").arg(renderer.pageCount())));
    } catch (const SheetError& e) {
        QVERIFY(e.description().contains(u"2000ページ"));
        QVERIFY(e.description().contains(u"IV65536"));
    }
}

void PagesTest::preview_paintsOnlyThePagesInView()
{
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(1000), 1);
    const PageRenderer renderer(book.sheet(u"アミダ"_qs));
    PreviewWindow window(renderer, QStringLiteral("印刷プレビュー - アミダ"), QStringLiteral("Tavlo.xls"));
    window.resize(800, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.paintedPages() > 0);
    QCOMPARE(window.pageCount(), 36);
    QVERIFY2(window.paintedPages() <= 2, qPrintable(QString::number(window.paintedPages())));

    // Going to a page paints that one, not the ones before it.
    const int before = window.paintedPages();
    window.setCurrentPage(30);
    QCOMPARE(window.currentPage(), 30);
    QTRY_VERIFY(window.paintedPages() > before);
    QVERIFY(window.paintedPages() <= before + 3);
}

void PagesTest::preview_navigatesZoomsAndShowsTwoPages()
{
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(200), 1);
    const PageRenderer renderer(book.sheet(u"アミダ"_qs));
    PreviewWindow window(renderer, QStringLiteral("印刷プレビュー - アミダ"), QString());
    window.resize(800, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int pages = window.pageCount();
    QVERIFY(pages >= 6);
    QCOMPARE(window.fit(), PreviewWindow::Fit::Page);
    QCOMPARE(window.currentPage(), 0);

    auto trigger = [&](const char* name) {
        auto* action = window.findChild<QAction*>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    };
    trigger("nextPage");
    QCOMPARE(window.currentPage(), 1);
    trigger("lastPage");
    QCOMPARE(window.currentPage(), pages - 1);
    trigger("previousPage");
    QCOMPARE(window.currentPage(), pages - 2);
    auto* view = window.findChild<QAbstractScrollArea*>(QStringLiteral("pageView"));
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(window.currentPage(), 0);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(window.currentPage(), pages - 1);

    // Fitting the width makes the page as wide as the view; zooming leaves the fit.
    trigger("fitWidth");
    QCOMPARE(window.fit(), PreviewWindow::Fit::Width);
    QCOMPARE(window.currentPage(), pages - 1);
    const double widthZoom = window.zoom();
    const double pagePixels = renderer.paperSize().width() * view->logicalDpiX() / 72 * widthZoom;
    QVERIFY2(std::abs(pagePixels - (view->viewport()->width() - 24)) < 3, qPrintable(QString::number(pagePixels)));
    trigger("zoomIn");
    QCOMPARE(window.fit(), PreviewWindow::Fit::None);
    QVERIFY(std::abs(window.zoom() - widthZoom * 1.25) < 1e-9);

    // Two pages side by side: the next page is two on, and fitting shows both across.
    window.setCurrentPage(2);
    trigger("facingPages");
    QVERIFY(window.facing());
    QCOMPARE(window.currentPage(), 2);
    trigger("nextPage");
    QCOMPARE(window.currentPage(), 4);
    trigger("fitWidth");
    QVERIFY(std::abs(window.zoom() - widthZoom / 2) < widthZoom * 0.05);
    trigger("singlePage");
    QVERIFY(!window.facing());
}

void PagesTest::preview_printsToTheProposedFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("アミダ_2026-12-20.pdf"));
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(60), 1);
    book.worksheet(u"アミダ"_qs).Select();

    DialogPreview preview;
    preview.setOutputFileName(pdf);
    bool printed = false;
    bool asked = false;
    preview.setShownHandler([&](PreviewWindow& window) {
        // The print dialog opens over the preview; accepting it prints all pages to the file.
        QTimer::singleShot(0, &window, [&window, &asked] {
            asked = withModal<QPrintDialog>(
                {}, [&window] { window.findChild<QAction*>(QStringLiteral("print"))->trigger(); },
                [](QPrintDialog* dialog) { dialog->accept(); });
        });
        QObject::connect(&window, &QDialog::accepted, [&printed] { printed = true; });
    });
    preview.Show(book.sheet(u"アミダ"_qs), QStringLiteral("Tavlo.xls"));
    QVERIFY(asked);
    QVERIFY(printed); // printing closes the preview
    QVERIFY(preview.printed());
    QVERIFY2(QFileInfo(pdf).size() > 1000, qPrintable(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

void PagesTest::preview_closedUnprinted_printedIsFalse_data()
{
    QTest::addColumn<bool>("dialogCancelled"); // the print dialog opened and was cancelled first
    QTest::newRow("closed at once") << false;
    QTest::newRow("print dialog cancelled") << true;
}

void PagesTest::preview_closedUnprinted_printedIsFalse()
{
    QFETCH(bool, dialogCancelled);
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(8), 1);
    DialogPreview preview;
    bool asked = false;
    preview.setShownHandler([&](PreviewWindow& window) {
        QTimer::singleShot(0, &window, [&window, &asked, dialogCancelled] {
            if (dialogCancelled) {
                asked = withModal<QPrintDialog>(
                    {}, [&window] { window.findChild<QAction*>(QStringLiteral("print"))->trigger(); },
                    [](QPrintDialog* dialog) { dialog->reject(); });
            }
            window.reject();
        });
    });
    preview.Show(book.sheet(u"アミダ"_qs), QStringLiteral("Tavlo.xls"));
    QCOMPARE(asked, dialogCancelled);
    QVERIFY(!preview.printed());
}

void PagesTest::preview_closedWithFocusInZoom_data()
{
    QTest::addColumn<QString>("closing"); // how the window goes while a zoom is typed, not yet entered
    QTest::newRow("close box") << u"close"_qs;
    QTest::newRow("Escape") << u"escape"_qs;
    QTest::newRow("destroyed while shown") << u"delete"_qs;
    QTest::newRow("modal, close box") << u"modal"_qs;
}

void PagesTest::preview_closedWithFocusInZoom()
{
    QFETCH(QString, closing);
    OpenTemplate book;
    FillLotterySheet(book.worksheet(u"アミダ"_qs), groupsOf(30), 1);
    const PageRenderer renderer(book.sheet(u"アミダ"_qs));
    auto* window = new PreviewWindow(renderer, QStringLiteral("印刷プレビュー - アミダ"), QString());
    window->resize(800, 900);
    double zoomAtClose = 0;
    const auto typeZoomThenClose = [&] {
        auto* zoom = window->findChild<QComboBox*>(QStringLiteral("zoom"));
        QVERIFY(zoom);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        zoom->lineEdit()->setFocus();
        QTRY_VERIFY(zoom->lineEdit()->hasFocus());
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom->lineEdit(), u"150"_qs);
        if (closing == u"escape")
            QTest::keyClick(zoom->lineEdit(), Qt::Key_Escape);
        else if (closing == u"delete")
            delete std::exchange(window, nullptr);
        else
            window->close();
        if (window) {
            QVERIFY(!window->isVisible());
            zoomAtClose = window->zoom();
        }
    };
    if (closing == u"modal") {
        // A failed step in typeZoomThenClose leaves the window open; the watch closes it.
        QVERIFY(withModal<PreviewWindow>(
            {}, [&] { window->exec(); }, [&](PreviewWindow*) { typeZoomThenClose(); }));
    } else {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        typeZoomThenClose();
    }
    if (QTest::currentTestFailed()) {
        delete window;
        return;
    }
    // A live window takes the typed zoom when the box loses the focus; one being destroyed takes nothing.
    if (window)
        QCOMPARE(zoomAtClose, 1.5);
    delete window;
    QApplication::processEvents();
}
