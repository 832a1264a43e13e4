// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "qthost.h"

#include <QHash>
#include <QStringList>

#include <optional>

// The real host for fuzz targets and benchmarks: message boxes are recorded instead of shown, so that
// nothing blocks, the clipboard's text is the one given when one is, and settings live in memory, so
// that an answer a run stores never reaches the user's own settings file.
class QuietHost : public QtHost
{
public:
    MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title = {}) override;
    QString ClipboardGetText() override;
    QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def) override;
    void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) override;

    QStringList messages;
    std::optional<QString> clipboard;
    QHash<QString, QString> settings; // by app/section/key
};
