// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The group sheet on the real template: as it always was up to 11 groups, its frame grown beyond.
class GroupFrameTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upToElevenGroups_sheetAsBefore_data();
    void upToElevenGroups_sheetAsBefore();
    void moreGroups_everyGroupBoxedAndNumbered_data();
    void moreGroups_everyGroupBoxedAndNumbered();
    void brokenFrame_raisesWithReason_data();
    void brokenFrame_raisesWithReason();
    void printRun_thousandParticipants_reachesPreview();
};
