// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The version box over a stand-in for the main window.
class VerFTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_matchesTwipsTable_data();
    void layout_matchesTwipsTable();
    void content_fromVersionRecord();
    void opensCentredOverMain_data();
    void opensCentredOverMain();
    void closes_data();
    void closes();
};
