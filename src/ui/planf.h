// The plan window: how many rounds, the event's name and date, and whether the weekly draws count.
// SPDX-License-Identifier: MIT
#pragma once

#include "planevent.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

// Asks what a plan of the day's rounds needs before it is built; OK takes it.
class PlanF final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanF)

public:
    // today is the date the event takes by default.
    PlanF(const QDate& today, QWidget* parent = nullptr);
    ~PlanF() override;

    int rounds() const;
    PlanEvent planEvent() const;
    // True when the club's weekly draws are to weigh as well as the plan's own rounds.
    bool weighWeekly() const;

private:
    QSpinBox* m_rounds = nullptr;
    QLineEdit* m_name = nullptr;
    QDateEdit* m_date = nullptr;
    QCheckBox* m_weekly = nullptr;
};
