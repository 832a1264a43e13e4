// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Print titles read from a workbook, templates made to hang, exhaust or crash the reader, and templates
// that would swallow what the print run writes.
class HostileTemplateTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printTitles_read_data();
    void printTitles_read();
    void printTitles_bad_raises_data();
    void printTitles_bad_raises();
    void shippedTemplate_repeatsTheGroupHeading();
    void cellText_nestedFormatting_readWhole();
    void hostileWorkbook_raises_data();
    void hostileWorkbook_raises();
    void limits_reachedExactly_load();
    void styleChain_resolvedOnceFromEveryStart();
    void notARegularFile_raises_data();
    void notARegularFile_raises();
    void oversizedFile_raisesBeforeReading();
    void linkToTemplate_loads();
    void printRun_namesSwallowedOrTableEmpty_refused_data();
    void printRun_namesSwallowedOrTableEmpty_refused();
};
