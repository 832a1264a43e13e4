// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The paste's review: its rows and counts, its keys, and the paste that opens it.
class PasteReviewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void model_showsEachColumn_data();
    void model_showsEachColumn();
    void model_choicesAndCounts_data();
    void model_choicesAndCounts();
    void window_keys_data();
    void window_keys();
    void window_enterAddsEscapeAddsNobody_data();
    void window_enterAddsEscapeAddsNobody();
    void window_namedForScreenReaders();
    void paste_unsureLine_opensReview_data();
    void paste_unsureLine_opensReview();
};
