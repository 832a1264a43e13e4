// The plan window: how many rounds, the event's name and date, and whether the weekly draws count.
// SPDX-License-Identifier: MIT
#include "planf.h"

#include "controlnames.h"
#include "dayplan.h"
#include "fonts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Longer than any event's name on a sheet's header.
constexpr int MostEventName = 60;

} // namespace

PlanF::PlanF(const QDate& today, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PlanF"));
    setWindowTitle(QStringLiteral("複数回戦の組合せ"));
    setFont(ProgramFont(9));
    if (parent)
        setWindowIcon(parent->windowIcon());

    m_rounds = new QSpinBox(this);
    m_rounds->setObjectName(QStringLiteral("spnRounds"));
    m_rounds->setRange(LeastPlanRounds, MostPlanRounds);
    m_rounds->setValue(4);
    m_rounds->setSuffix(QStringLiteral(" 回戦"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtEvent"));
    m_name->setMaxLength(MostEventName);
    m_name->setPlaceholderText(QStringLiteral("例：春季大会"));
    m_date = new QDateEdit(today, this);
    m_date->setObjectName(QStringLiteral("dtEvent"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    m_weekly = new QCheckBox(QStringLiteral("毎週の組合せで同じ組だった人も避ける(&W)"), this);
    m_weekly->setObjectName(QStringLiteral("chkWeekly"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("回戦数(&R):"), m_rounds);
    form->addRow(QStringLiteral("大会名(&N):"), m_name);
    form->addRow(QStringLiteral("日付(&D):"), m_date);
    form->addRow(m_weekly);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOk"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("組合せを作る"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    describeControl(m_rounds, QStringLiteral("回戦数"), QStringLiteral("一度に組む回戦の数（2〜15）"));
    describeControl(m_name, QStringLiteral("大会名"), QStringLiteral("表の見出しに入る大会の名前"));
    describeControl(m_date, QStringLiteral("日付"), QStringLiteral("表の見出しに入る大会の日付"));
    m_rounds->setFocus();
}

PlanF::~PlanF() = default;

int PlanF::rounds() const
{
    return m_rounds->value();
}

PlanEvent PlanF::planEvent() const
{
    return {m_name->text().trimmed(), m_date->date()};
}

bool PlanF::weighWeekly() const
{
    return m_weekly->isChecked();
}
