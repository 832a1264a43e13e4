// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTemporaryFile>

// A file that appears whole or not at all: it is written under a temporary name in the target's
// folder and renamed into place only when complete, so a file that was there stays as it was when
// writing fails or stops. A symbolic link at the path is itself replaced, never the file it points
// to. Every failure raises OutputError naming the path.
class ReplacingFile
{
public:
    // Opens the temporary file; suffix is the extension with its dot (".pdf").
    ReplacingFile(const QString& path, const QString& suffix);

    // The open temporary file, for writers that take a device.
    QFile& file() { return m_file; }
    // Its name, for writers that open the file themselves.
    QString temporaryName() const { return m_file.fileName(); }
    // Raises OutputError naming the path with the reason.
    [[noreturn]] void fail(const QString& reason) const;
    // Syncs the temporary file and renames it to the path; until then the destructor removes it.
    void commit();

private:
    QString m_path;
    QTemporaryFile m_file;
};
