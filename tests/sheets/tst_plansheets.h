// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The sheets of a plan of rounds, cell by cell on the shipped template, and the event's heading.
class PlanSheetsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schedule_oneRowAPlayerOneColumnARound();
    void schedule_tooManyRounds_refused();
    void roundTables_aBlockARound();
    void slips_twoAcrossFourDownWithEveryRound();
    void slips_eightOnAnA4Page();
    void eventHeading_inTheDateCellOfTheGroupSheet();
};
