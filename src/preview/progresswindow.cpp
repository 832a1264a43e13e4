// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "progresswindow.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

ProgressWindow::ProgressWindow(QWidget* parent)
    : m_dialog(new QProgressDialog(parent ? parent : QApplication::activeWindow()))
{
    m_dialog->setObjectName(QStringLiteral("progressWindow"));
    m_dialog->setWindowTitle(QApplication::applicationName());
    m_dialog->setCancelButtonText(QStringLiteral("中止"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(MinimumDuration);
    // The work ends the window itself; reaching the last step must not forget a stop pressed then.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
}

ProgressWindow::~ProgressWindow()
{
    delete m_dialog;
}

bool ProgressWindow::advance(const QString& text, int done, int total)
{
    if (total <= 0) {
        // A bar that only moves, with no share done to show: the window appears once the work has
        // lasted MinimumDuration, and from then on every step lets the user reach 中止.
        if (!m_unknown.isValid()) {
            m_unknown.start();
            m_dialog->setRange(0, 0);
        }
        m_dialog->setLabelText(text);
        if (!m_dialog->isVisible() && m_unknown.elapsed() >= m_dialog->minimumDuration())
            m_dialog->show();
        if (m_dialog->isVisible())
            QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }
    total = std::max(total, 1);
    if (m_dialog->maximum() != total)
        m_dialog->setRange(0, total);
    m_dialog->setLabelText(text);
    // The first call starts the clock by which the window decides to appear; a shown window lets the
    // user reach 中止 in every call.
    m_dialog->setValue(std::clamp(done, 0, total));
    return !m_dialog->wasCanceled();
}

void ProgressWindow::expectLong()
{
    m_dialog->setMinimumDuration(0);
}

WorkProgressFactory ProgressWindow::factory()
{
    return [] { return std::make_unique<ProgressWindow>(); };
}
