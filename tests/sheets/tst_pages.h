// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Pages as the renderer cuts them: print titles repeated on later pages, the page limit, and the
// preview window that paints pages as they come into view.
class PagesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printTitles_repeatAboveEveryLaterPage_data();
    void printTitles_repeatAboveEveryLaterPage();
    void pageLimit_refusesHugeLayoutAndKeepsSparseOne_data();
    void pageLimit_refusesHugeLayoutAndKeepsSparseOne();
    void preview_paintsOnlyThePagesInView();
    void preview_navigatesZoomsAndShowsTwoPages();
    void preview_printsToTheProposedFile();
    void preview_closedUnprinted_printedIsFalse_data();
    void preview_closedUnprinted_printedIsFalse();
    void preview_closedWithFocusInZoom_data();
    void preview_closedWithFocusInZoom();
};
