// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// The user's data and configuration folders, relative values of the variables ignored.
#include "userfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString folder(const char* variable, QStandardPaths::StandardLocation location, const QString& underHome)
{
    // A test in Qt's test mode keeps its own folders, never the user's.
    if (QStandardPaths::isTestModeEnabled())
        return QStandardPaths::writableLocation(location);
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || QDir::isRelativePath(value))
        return QDir::homePath() + underHome;
    return value;
}

} // namespace

QString userDataFolder()
{
    return folder("XDG_DATA_HOME", QStandardPaths::GenericDataLocation, QStringLiteral("/.local/share"));
}

QString userConfigFolder()
{
    return folder("XDG_CONFIG_HOME", QStandardPaths::GenericConfigLocation, QStringLiteral("/.config"));
}
