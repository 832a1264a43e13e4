// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Pages painted from filled sheets: page layout, and a few pixels where the cells say.
class RenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lottery_runsDownSeveralPagesWithoutCuttingBlocks();
    void lottery_showsLineBoxesAndNamesButNoGrid();
    void groupSheet_showsFillFramesAndNames();
    void combinedSheet_fitsOnOnePage();
    void fitToWidth_scalesInsteadOfSplittingAcross();
    void withoutFit_pagesRunDownThenAcross();
    void footer_numbersThePages();
    void borders_equallyThickAndClosedAtEveryZoom_data();
    void borders_equallyThickAndClosedAtEveryZoom();
};
