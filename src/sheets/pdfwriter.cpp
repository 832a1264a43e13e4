// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pdfwriter.h"

#include "pagerenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

[[noreturn]] void fail(const QString& path, const QString& detail)
{
    throw OutputError(QStringLiteral("%1 に書き込めません（%2）。保存先を確かめてください。").arg(path, detail));
}

} // namespace

PdfWriter::PdfWriter(QString path) : m_path(std::move(path)) {}

void PdfWriter::Show(const Sheet& sheet, const QString& documentName)
{
    write(sheet, documentName, m_path);
}

void PdfWriter::write(const Sheet& sheet, const QString& documentName, const QString& path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw OutputError(QStringLiteral("保存先のフォルダー %1 がありません。別のフォルダーを選んでください。")
                              .arg(target.absolutePath()));
    if (target.isDir())
        throw OutputError(QStringLiteral("%1 はフォルダーです。別のファイル名を選んでください。").arg(path));

    const PageRenderer renderer(sheet, documentName);
    if (renderer.pageCount() == 0)
        throw SheetError(QStringLiteral("シート %1 に書き出すページがありません。").arg(sheet.name()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(sheet.name());
        writer.setCreator(QStringLiteral("Tavlo"));
        writer.setPageLayout(renderer.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            fail(path, QStringLiteral("PDF を作れません"));
        for (int i = 0; i < renderer.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            renderer.paint(painter, i);
        }
        painter.end();
    }
    // The PDF engine does not report failed writes; the file remembers them. Nothing written is a
    // failure too, never a finished file.
    if (file.error() != QFileDevice::NoError)
        fail(path, file.errorString());
    if (file.size() == 0)
        fail(path, QStringLiteral("何も書き込まれませんでした"));
    if (!file.commit())
        fail(path, file.errorString());
    const QFileInfo written(path);
    if (!written.isFile() || written.size() == 0)
        fail(path, QStringLiteral("ファイルが空です"));
}
