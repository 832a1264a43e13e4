// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file that appears whole or not at all. It is written to a file without a name in the target's
// folder (O_TMPFILE) that is given the target's name only when complete, so a save that fails or is
// killed leaves the folder as it was. Where the file system has no unnamed files the file gets a
// hidden name (.tavlo-XXXXXX.pdf) under a lock that the writer holds; a killed writer's copy is removed
// by removeStale at the next start. A symbolic link at the path is itself replaced, never the file it
// points to. Every failure raises OutputError naming the path.
class ReplacingFile
{
public:
    // Opens the temporary file; suffix is the extension with its dot (".pdf").
    ReplacingFile(const QString& path, const QString& suffix);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The open temporary file, for writers that take a device.
    QFile& file() { return m_file; }
    // A name that opens it, for writers that open the file themselves.
    QString temporaryName() const { return m_openName; }
    // Whether the temporary file has no name of its own.
    bool isUnnamed() const { return m_unnamed; }
    // Raises OutputError naming the path with the reason.
    [[noreturn]] void fail(const QString& reason) const;
    // Syncs the temporary file and puts it at the path; until then the destructor removes it.
    void commit();

    // Removes from folder the hidden copies of saves that were killed, those that no save holds.
    static void removeStale(const QString& folder);

    // While one lives, every save takes a hidden name, as on a file system without unnamed files.
    class NamedOnly
    {
    public:
        NamedOnly();
        ~NamedOnly();
        NamedOnly(const NamedOnly&) = delete;
        NamedOnly& operator=(const NamedOnly&) = delete;
    };

private:
    bool openUnnamed(const QByteArray& folder);
    void openNamed(const QByteArray& folder);
    QByteArray hiddenName(const QByteArray& folder) const;
    void replaceTarget(const QByteArray& target);

    QString m_path;
    QByteArray m_suffix;
    int m_fd = -1;
    bool m_unnamed = false;
    QByteArray m_hidden; // the hidden name while it is there
    QString m_openName;
    QFile m_file;
};
