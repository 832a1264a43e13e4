// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "workprogress.h"

#include <QElapsedTimer>

class QProgressDialog;
class QWidget;

// The progress of a save or a print run as a modal window with 中止. It appears only when the work
// looks like lasting longer than MinimumDuration; shorter work never shows it.
class ProgressWindow : public WorkProgress
{
public:
    static constexpr int MinimumDuration = 500; // milliseconds

    // The window opens over parent, or over the active window when none is given.
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    bool advance(const QString& text, int done, int total) override;
    void expectLong() override;

    // Makes one window for each piece of work.
    static WorkProgressFactory factory();

private:
    QProgressDialog* m_dialog;
    QElapsedTimer m_unknown; // since the first step of work of unknown length
};
