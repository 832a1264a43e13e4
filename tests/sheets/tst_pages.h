// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Pages as the renderer cuts them: print titles repeated on later pages and the page limit.
class PagesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printTitles_repeatAboveEveryLaterPage_data();
    void printTitles_repeatAboveEveryLaterPage();
    void pageLimit_refusesHugeLayoutAndKeepsSparseOne_data();
    void pageLimit_refusesHugeLayoutAndKeepsSparseOne();
};
