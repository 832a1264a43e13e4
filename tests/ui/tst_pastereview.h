// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The paste's review: its rows and counts, and its keys.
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
};
