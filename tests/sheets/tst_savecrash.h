// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Saves that are killed or fail part-way: the folder keeps the old file or the whole new one and
// nothing else, and the next start removes the hidden copies that killed saves leave.
class SaveCrashTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kill_leavesOldOrWholeNew_data();
    void kill_leavesOldOrWholeNew();
    void save_showsOnlyTheFinishedFile_data();
    void save_showsOnlyTheFinishedFile();
    void removeStale_removesOnlyUnheldCopies_data();
    void removeStale_removesOnlyUnheldCopies();
};
