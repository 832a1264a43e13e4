// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// A clock that moves one minute on at every reading, from 2026-12-20 14:03.
struct FakeClock
{
    QDateTime next = QDateTime(QDate(2026, 12, 20), QTime(14, 3));
    QDateTime operator()()
    {
        QDateTime now = next;
        next = next.addSecs(60);
        return now;
    }
};
