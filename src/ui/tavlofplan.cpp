// The main window's plan of the day's rounds: asked, built and shown.
// SPDX-License-Identifier: MIT
#include "tavlof.h"

#include "dayplanrun.h"
#include "historyaccess.h"
#include "host.h"
#include "listf.h"
#include "planf.h"
#include "roster.h"
#include "seasonweights.h"

#include <QDate>

void TavloF::onPlan()
{
    const QStringList people = m_roster.lstPlay().names();
    if (people.isEmpty())
        return;
    if (people.size() > MostPlanPeople) {
        m_host.MessageBox(QStringLiteral("複数回戦の組合せは %1 人までです。参加者は %2 人います。")
                              .arg(MostPlanPeople)
                              .arg(people.size()),
                          MsgIcon::Information, MsgButtons::Ok, windowTitle());
        return;
    }
    PlanF ask(QDate::currentDate(), this);
    if (ask.exec() != QDialog::Accepted)
        return;
    DayPlanInput input;
    input.people = people;
    input.rounds = ask.rounds();
    input.conditions = m_history->conditions().value_or(DrawConditions());
    if (ask.weighWeekly()) {
        for (const StoredDraw& past : m_history->season(people, SeasonWeights::Length))
            input.season.append(past.groups);
    }
    m_host.Randomize();
    input.seed = m_host.RandomSeed();
    const std::optional<DayPlan> plan = BuildDayPlan(m_host, this, input);
    if (!plan)
        return;

    ListF result(m_host, people, m_printRun, this);
    result.setSavePdf(m_savePdf);
    result.setSaveXlsx(m_saveXlsx);
    result.showPlan(plan->rounds, ask.event());
    result.setPastDrawsHandler([this, &result] { onPastDraws(&result); });
    result.exec();
}
