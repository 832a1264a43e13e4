// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// 組合せの条件: adding each kind with names from the member list, refusing a contradiction, removing,
// refusing one past the most, telling the rows of the file that were left out, and keeping them in
// the history.
class ConditionsFTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void add_eachKind_listedAndKept();
    void contradiction_refusedWithReason();
    void remove_selectedOneGoes_data();
    void remove_selectedOneGoes();
    void playMenu_opensWithKeptConditions();
    void full_refusesOneMoreBeforePicking_data();
    void full_refusesOneMoreBeforePicking();
    void leftOutRows_toldOnceAndDropped_data();
    void leftOutRows_toldOnceAndDropped();
};
