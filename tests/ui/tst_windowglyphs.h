// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Names with characters that the program's face lacks: drawn on its baseline in the windows' lists,
// and told about before they go out when no face at all can draw them.
class WindowGlyphsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undrawn_firstCharacterNoFaceDraws_data();
    void undrawn_firstCharacterNoFaceDraws();
    void putOnPaper_asksOnceBeforeItGoesOut_data();
    void putOnPaper_asksOnceBeforeItGoesOut();
    void lists_fallbackNameOnTheBaseline_data();
    void lists_fallbackNameOnTheBaseline();
};
