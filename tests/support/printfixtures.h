// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "fakehost.h"
#include "imagepreview.h"
#include "printkind.h"
#include "sheet.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <optional>

// A home, a data folder and a program folder with the template, all temporary, and a folder to save
// in; the environment points at them for the length of one test.
struct Machine
{
    Machine();
    void enter() const;
    QString userCopy() const;
    // The file name proposed today for the sheet.
    QString today(const QString& sheet) const;
    QStringList outFiles() const;

    QTemporaryDir home;
    QTemporaryDir data;
    QTemporaryDir program;
    QTemporaryDir out;
    FakeHost host;
};

// The variables a Machine sets, kept in init and given back in cleanup, so that no test sees another's
// folders.
class SavedEnvironment
{
public:
    void save();
    void restore() const;

private:
    std::array<QByteArray, 3> m_values;
};

// A program folder holding a copy of the template, a scripted host and an image preview.
struct Run
{
    Run();
    QString templatePath() const { return dir.filePath(QStringLiteral("Tavlo.xls")); }
    bool operator()(int kind, int n, const QString& failAt = {});
    // The calls a run made that got as far as showing the preview.
    QStringList previewLog(const QString& sheet) const;

    QTemporaryDir dir;
    QTemporaryDir data;
    FakeHost host;
    ImagePreview preview;
    QStringList log;
};

// The one message a print run ends with.
void verifyClosingMessage(const FakeHost& host);

// The setting that keeps the folder of the last PDF, as the fake host stores it.
extern const QString Settings;

QByteArray readAll(const QString& path);
// Writes the bytes, making the folders on the way.
bool writeFile(const QString& path, const QByteArray& bytes);
// The sheet exactly as the print run fills it for the kind.
std::optional<Sheet> printedSheet(Machine& machine, PrintKind kind, int n);
