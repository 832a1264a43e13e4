// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "printfixtures.h"

#include <QObject>

// The preview window: pages painted as they come into view, navigation and zoom, printing to a file
// and closing unprinted; the print run that waits for it; the progress window of long saves and prints.
class PreviewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void preview_paintsOnlyThePagesInView();
    void preview_navigatesZoomsAndShowsTwoPages();
    void preview_printsToTheProposedFile();
    void preview_closedUnprinted_printedIsFalse_data();
    void preview_closedUnprinted_printedIsFalse();
    void preview_closedWithFocusInZoom_data();
    void preview_closedWithFocusInZoom();
    void realPreview_blocksUntilClosed();
    void preview_printToFile_data();
    void preview_printToFile();
    void preview_printToFile_givesBackCharactersBeyondTheBmp();
    void progress_stopLeavesNoFile_data();
    void progress_stopLeavesNoFile();
    void progress_atOnceOnlyWhenLong_data();
    void progress_atOnceOnlyWhenLong();
    void progress_unknownLength_afterHalfSecond();

private:
    SavedEnvironment m_environment;
};
