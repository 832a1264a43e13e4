// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// The caption as it is spoken: access-key marks removed, "&&" kept as one "&".
QString withoutAccessKey(const QString& caption);
// Gives a control its system name (what the code and the tests call it) and its accessible name.
void nameControl(QWidget* control, const QString& systemName, const QString& accessibleName);
