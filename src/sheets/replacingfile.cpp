// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "replacingfile.h"

#include "errorreason.h"
#include "previewsink.h"
#include "stalecopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray HiddenPrefix = QByteArrayLiteral(".tavlo-");
const char* const Suffixes[] = {".xlsx", ".pdf"};

std::atomic<int> namedOnly{0};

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

QByteArray procName(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// The rename itself must survive a power cut too.
void syncFolder(const QByteArray& folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

ReplacingFile::NamedOnly::NamedOnly()
{
    ++namedOnly;
}

ReplacingFile::NamedOnly::~NamedOnly()
{
    --namedOnly;
}

ReplacingFile::ReplacingFile(const QString& path, const QString& suffix) : m_path(path), m_suffix(suffix.toUtf8())
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw OutputError(QStringLiteral("保存先のフォルダー %1 がありません。別のフォルダーを選んでください。")
                              .arg(target.absolutePath()));
    if (!target.isSymLink() && target.isDir())
        throw OutputError(QStringLiteral("%1 はフォルダーです。別のファイル名を選んでください。").arg(path));
    // Beside the target, so that the link and the rename stay on one disk.
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    if (!openUnnamed(folder))
        openNamed(folder);
    if (!m_file.open(m_fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        fail(errorReason(m_file.error(), errno));
}

ReplacingFile::~ReplacingFile()
{
    m_file.close();
    // Removed while still locked, so that no cleanup takes it for a killed save's.
    if (!m_hidden.isEmpty())
        ::unlink(m_hidden.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ReplacingFile::openUnnamed(const QByteArray& folder)
{
    if (namedOnly > 0)
        return false;
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        // The file system has no unnamed files (or the kernel does not know the flag).
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)
            return false;
        fail(errorReason(error));
    }
    // The file is given its name through /proc; without it there is no way to name it.
    if (::access(procName(fd).constData(), F_OK) != 0) {
        ::close(fd);
        return false;
    }
    // Read and write: the PDF text layer reads back what the PDF engine wrote.
    // Held from the start: the hidden name it may get before the rename is then never taken for stale.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_unnamed = true;
    m_openName = QString::fromLatin1(procName(fd));
    return true;
}

QByteArray ReplacingFile::hiddenName(const QByteArray& folder) const
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder + '/' + HiddenPrefix;
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name + m_suffix;
}

void ReplacingFile::openNamed(const QByteArray& folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = hiddenName(folder);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            fail(errorReason(errno));
        }
        // A cleanup at another start may have seen the new file before the lock: it is then gone or
        // about to go, and the next name is taken.
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
            ::lstat(name.constData(), &named) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_hidden = name;
        m_openName = QFile::decodeName(name);
        return;
    }
    fail(errorReason(EEXIST));
}

void ReplacingFile::fail(const QString& reason) const
{
    throw OutputError(QStringLiteral("%1 に書き込めません。%2").arg(m_path, reason));
}

void ReplacingFile::commit()
{
    // Writers do not all report failed writes; the file remembers them. Nothing written is a failure
    // too, never a finished file.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        fail(errorReason(m_file.error(), 0));
    if (m_file.size() == 0)
        fail(QStringLiteral("何も書き込まれませんでした。ディスクの空きを確かめてください。"));
    const QFileInfo info(m_path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // Set at the end, so that a writer that opens the file by name can do so though the old file was
    // write-protected.
    if (::fchmod(m_fd, permissionsFor(target)) != 0 || ::fsync(m_fd) != 0)
        fail(errorReason(errno));
    replaceTarget(target);
    syncFolder(QFile::encodeName(info.absolutePath()));
    m_file.close();
    const int fd = std::exchange(m_fd, -1);
    ::close(fd);
    const QFileInfo written(m_path);
    if (!written.isFile() || written.size() == 0)
        fail(QStringLiteral("ファイルが空です。ディスクの空きを確かめてください。"));
}

void ReplacingFile::replaceTarget(const QByteArray& target)
{
    if (m_unnamed) {
        struct stat existing
        {
        };
        if (::lstat(target.constData(), &existing) != 0 && errno == ENOENT) {
            // Nothing to replace: the file takes the name in one step, and no other name ever shows.
            if (::linkat(AT_FDCWD, procName(m_fd).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
                return;
            if (errno == EEXIST)
                fail(QStringLiteral("保存のあいだに同じ名前のファイルができたため、上書きしませんでした。"
                                    "もう一度保存してください。"));
            fail(errorReason(errno));
        }
        // linkat cannot replace: the file gets a hidden name, locked, for the one step of the rename.
        const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
        for (int attempt = 0; m_hidden.isEmpty(); ++attempt) {
            const QByteArray name = hiddenName(folder);
            if (::linkat(AT_FDCWD, procName(m_fd).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_hidden = name;
            else if (errno != EEXIST || attempt == 100)
                fail(errorReason(errno));
        }
    }
    // rename() replaces whatever has the name, a link included, in one step.
    if (::rename(m_hidden.constData(), target.constData()) != 0)
        fail(errorReason(errno));
    m_hidden.clear();
}

void ReplacingFile::removeStale(const QString& folder)
{
    for (const char* suffix : Suffixes)
        removeStaleCopies(folder, HiddenPrefix, QByteArray(suffix));
}
