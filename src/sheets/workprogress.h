// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheeterror.h"

#include <QString>

#include <functional>
#include <memory>

// Shows how far a long piece of work has come and lets the user stop it. The work calls advance
// after each step; the window appears only when the work lasts long enough to need it.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;

    // text says what is being done and how far ("PDF を保存しています（12 / 300 ページ）"); done of
    // total steps are finished, or total is 0 when nobody knows how many there are. False when the
    // user asked to stop.
    virtual bool advance(const QString& text, int done, int total) = 0;
    // The work's size says it will take long: the progress shows from the next step on, not only
    // once the work has lasted a while. Called before the first advance.
    virtual void expectLong() {}
};

// Sizes from which a piece of work is long enough to show its progress at once: about a tenth of a
// second of pages painted (PDF, print) or of rows written to a workbook file.
constexpr int LongWorkPages = 100;
constexpr int LongWorkRows = 5000;

// Makes the progress for one piece of work; an empty factory shows none.
using WorkProgressFactory = std::function<std::unique_ptr<WorkProgress>()>;

// The user stopped the work; whatever it was writing is gone. Not a failure: nobody is told.
class WorkStopped : public SheetError
{
public:
    WorkStopped() : SheetError(QStringLiteral("中止しました。")) {}
};
