// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The user's folders from the base-directory variables. A value that is unset, empty or relative is
// ignored, so that nothing lands under whatever folder the program was started from.

// $XDG_DATA_HOME, else ~/.local/share.
QString userDataFolder();
// $XDG_CONFIG_HOME, else ~/.config.
QString userConfigFolder();
