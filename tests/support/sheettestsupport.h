// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "builtinapplication.h"
#include "builtinworksheet.h"
#include "grouptable.h"
#include "imagepreview.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

// The template as it stands in the source tree.
QString templateFile();
// The template's bytes, for byte-for-byte comparisons.
QByteArray templateBytes();
// n participants "参加者1", "参加者2", …, cut into groups.
GroupTable groupsOf(int n);
// A table written out by hand: each entry is one group's places.
GroupTable tableOf(const QList<QStringList>& places);

// The template opened in the built-in engine with an image preview, for filling one of its sheets.
class OpenTemplate
{
public:
    OpenTemplate();
    // The sheet wrapper and the model behind it.
    BuiltinWorksheet& worksheet(const QString& name);
    Sheet& sheet(const QString& name) { return worksheet(name).sheet(); }

    ImagePreview preview;
    BuiltinApplication application{preview};
    SheetWorkbook* book = nullptr;
};

// An application that passes every call on to the built-in one and writes it to a log, so that
// tests see which calls a print run made and in which order. failAt names a call that raises.
class RecordingApplication : public SheetApplication
{
public:
    RecordingApplication(PreviewSink& preview, QStringList& log, const QString& failAt = {});
    ~RecordingApplication() override;

    SheetWorkbook& Open(const QString& fileName) override;
    void SetVisible(bool visible) override;
    void PrintPreview() override;
    void Quit() override;

private:
    class Book;
    void maybeFail(const QString& call);

    BuiltinApplication m_inner;
    QStringList& m_log;
    QString m_failAt;
    std::unique_ptr<Book> m_book;
};
