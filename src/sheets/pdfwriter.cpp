// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pdfwriter.h"

#include "errorreason.h"
#include "pagerenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw OutputError(QStringLiteral("%1 に書き込めません。%2").arg(path, reason));
}

// A new file gets what the user's file mask allows; a file that is replaced keeps its own permissions.
mode_t permissionsFor(const QByteArray& path)
{
    struct stat existing
    {
    };
    if (::lstat(path.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

PdfWriter::PdfWriter(QString path) : m_path(std::move(path)) {}

void PdfWriter::Show(const Sheet& sheet, const QString& documentName)
{
    write(sheet, documentName, m_path);
}

void PdfWriter::write(const Sheet& sheet, const QString& documentName, const QString& path)
{
    const PageRenderer renderer(sheet, documentName);
    if (renderer.pageCount() == 0)
        throw SheetError(QStringLiteral("シート %1 に書き出すページがありません。").arg(sheet.name()));
    write(renderer, sheet.name(), path, 0, renderer.pageCount() - 1);
}

void PdfWriter::write(const PageRenderer& renderer, const QString& title, const QString& path, int first, int last)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw OutputError(QStringLiteral("保存先のフォルダー %1 がありません。別のフォルダーを選んでください。")
                              .arg(target.absolutePath()));
    if (!target.isSymLink() && target.isDir())
        throw OutputError(QStringLiteral("%1 はフォルダーです。別のファイル名を選んでください。").arg(path));
    first = std::max(first, 0);
    last = std::min(last, renderer.pageCount() - 1);
    if (first > last)
        throw OutputError(QStringLiteral("%1 に書き出すページがありません。").arg(path));

    // Beside the target, so that the rename stays on one disk; a short name, so that a long target
    // name still leaves room for it.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.tavlo-XXXXXX.pdf"));
    if (!file.open())
        fail(path, errorReason(file.error(), errno));
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    if (::fchmod(file.handle(), permissionsFor(finalName)) != 0)
        fail(path, errorReason(errno));
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tavlo"));
        writer.setPageLayout(renderer.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            fail(path, QStringLiteral("PDF を作れませんでした。やり直してください。"));
        for (int i = first; i <= last; ++i) {
            if (i > first)
                writer.newPage();
            renderer.paint(painter, i);
        }
        painter.end();
    }
    // The PDF engine does not report failed writes; the file remembers them. Nothing written is a
    // failure too, never a finished file.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        fail(path, errorReason(file.error(), 0));
    if (file.size() == 0)
        fail(path, QStringLiteral("何も書き込まれませんでした。ディスクの空きを確かめてください。"));
    if (::fsync(file.handle()) != 0)
        fail(path, errorReason(errno));
    file.close();
    // rename() replaces whatever has the name, a link included, in one step.
    if (::rename(QFile::encodeName(file.fileName()).constData(), finalName.constData()) != 0)
        fail(path, errorReason(errno));
    file.setAutoRemove(false);
    const QFileInfo written(path);
    if (!written.isFile() || written.size() == 0)
        fail(path, QStringLiteral("ファイルが空です。ディスクの空きを確かめてください。"));
}
