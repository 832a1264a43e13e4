// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "qthost.h"

#include <QStringList>

#include <optional>

// The real host for fuzz targets and benchmarks: message boxes are recorded instead of shown, so that
// nothing blocks, and the clipboard's text is the one given when one is.
class QuietHost : public QtHost
{
public:
    MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title = {}) override;
    QString ClipboardGetText() override;

    QStringList messages;
    std::optional<QString> clipboard;
};
