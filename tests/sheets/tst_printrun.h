// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The print run: limit, sheet per kind, clean-up order, failures that say why, the template left as it was.
class PrintRunTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kind0_writesGroupsThenLotteryBelowThem();
    void kind0_refusesMoreThan20();
    void kinds1And2_haveNoLimit_data();
    void kinds1And2_haveNoLimit();
    void failure_saysWhyAfterCleaningUp_data();
    void failure_saysWhyAfterCleaningUp();
    void template_isNeverWritten();
    void programFolder_endingInSlash();
};
