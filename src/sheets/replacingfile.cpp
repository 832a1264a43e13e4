// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "replacingfile.h"

#include "errorreason.h"
#include "previewsink.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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

ReplacingFile::ReplacingFile(const QString& path, const QString& suffix) : m_path(path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw OutputError(QStringLiteral("保存先のフォルダー %1 がありません。別のフォルダーを選んでください。")
                              .arg(target.absolutePath()));
    if (!target.isSymLink() && target.isDir())
        throw OutputError(QStringLiteral("%1 はフォルダーです。別のファイル名を選んでください。").arg(path));
    // Beside the target, so that the rename stays on one disk; a short name, so that a long target
    // name still leaves room for it.
    m_file.setFileTemplate(target.absolutePath() + QStringLiteral("/.tavlo-XXXXXX") + suffix);
    if (!m_file.open())
        fail(errorReason(m_file.error(), errno));
    if (::fchmod(m_file.handle(), permissionsFor(QFile::encodeName(target.absoluteFilePath()))) != 0)
        fail(errorReason(errno));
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
    if (::fsync(m_file.handle()) != 0)
        fail(errorReason(errno));
    m_file.close();
    const QByteArray finalName = QFile::encodeName(QFileInfo(m_path).absoluteFilePath());
    // rename() replaces whatever has the name, a link included, in one step.
    if (::rename(QFile::encodeName(m_file.fileName()).constData(), finalName.constData()) != 0)
        fail(errorReason(errno));
    m_file.setAutoRemove(false);
    const QFileInfo written(m_path);
    if (!written.isFile() || written.size() == 0)
        fail(QStringLiteral("ファイルが空です。ディスクの空きを確かめてください。"));
}
