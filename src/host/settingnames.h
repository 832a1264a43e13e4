// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Where Tavlo's values stand in the per-user settings store: the store is keyed by the maker's name
// with one section a program, so other programs of the same maker keep theirs beside ours.
inline const QString SettingsApp = QStringLiteral("VESK");
inline const QString SettingsSection = QStringLiteral("Tavlo");
