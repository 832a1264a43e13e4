// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Where the renderer puts a cell's text: alignment, indent, running on over neighbours, shrinking to fit, and
// fitting uneven rows to a page count. Each case looks for ink where the text must stand and for none
// where it must not.
class TextPlacementTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alignment_putsInkOnTheAlignedSide_data();
    void alignment_putsInkOnTheAlignedSide();
    void indent_movesTextOffTheAlignedSide_data();
    void indent_movesTextOffTheAlignedSide();
    void runOn_overEmptyNeighboursOnly_data();
    void runOn_overEmptyNeighboursOnly();
    void shrinkToFit_keepsLongNameWholeInsideItsCell();
    void fitToHeight_unevenRowsKeepToThePageCount();
    void textSize_sameAtEveryResolution_data();
    void textSize_sameAtEveryResolution();
};
