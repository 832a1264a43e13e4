// Tavlo — draws the day's groupings of a competition.
#include "dialogpreview.h"

#include "pagerenderer.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <QPrintPreviewDialog>

DialogPreview::DialogPreview(QWidget* parent) : m_parent(parent) {}

void DialogPreview::Show(const Sheet& sheet, const QString& documentName)
{
    const PageRenderer renderer(sheet, documentName);
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(renderer.pageLayout());
    printer.setDocName(documentName.isEmpty() ? sheet.name() : documentName + QStringLiteral(" - ") + sheet.name());
    if (!m_outputFileName.isEmpty()) {
        // Naming the file turns the printer to PDF; a real printer stays the first choice.
        const QPrinter::OutputFormat format = printer.outputFormat();
        printer.setOutputFileName(m_outputFileName);
        printer.setOutputFormat(format);
    }

    QPrintPreviewDialog dialog(&printer, m_parent ? m_parent : QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー - %1").arg(sheet.name()));
    // Big enough to read a whole page.
    if (const QScreen* screen = dialog.screen()) {
        const QSize room = screen->availableSize();
        dialog.resize(std::min(room.width() * 9 / 10, 1000), room.height() * 9 / 10);
    }
    // An existing file that cannot be opened again would otherwise pass the checks below.
    bool notOpened = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&renderer, &notOpened](QPrinter* target) {
        int first = 0;
        int last = renderer.pageCount() - 1;
        if (target->printRange() == QPrinter::PageRange && target->fromPage() > 0) {
            first = std::max(first, target->fromPage() - 1);
            last = std::min(last, target->toPage() - 1);
        }
        QPainter painter(target);
        if (!painter.isActive()) {
            notOpened = true;
            return;
        }
        for (int i = first; i <= last; ++i) {
            if (i > first)
                target->newPage();
            renderer.paint(painter, i);
        }
    });
    // The preview stands in for another program's window, which the caller's wait cursor never
    // covered: the user gets the normal pointer while it is open.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    if (waiting)
        QGuiApplication::restoreOverrideCursor();

    // The PDF engine reports success whether the file came out or not (a full disk leaves 0 bytes).
    if (result == QDialog::Accepted && printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = printer.outputFileName();
        if (!path.isEmpty()) {
            const QFileInfo written(path);
            if (notOpened)
                throw OutputError(QStringLiteral("%1 に書き込めません。保存先を確かめてください。").arg(path));
            if (!written.isFile())
                throw OutputError(QStringLiteral("%1 ができていません。保存先を確かめてください。").arg(path));
            if (written.size() == 0)
                throw OutputError(QStringLiteral("%1 が空です。ディスクの空きを確かめてください。").arg(path));
        }
    }
}
