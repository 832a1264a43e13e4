// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

// Installs Qt's own Japanese texts (dialog buttons, the print and file dialogs) from folder, whatever
// the locale, so that they match the program's own. False when they cannot be loaded: Qt's English
// texts then stay and the program runs on.
bool InstallQtTranslations(QCoreApplication& app,
                           const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
