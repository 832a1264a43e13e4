// The changes made to the day's draw after it was drawn, and what they are weighed against.
// SPDX-License-Identifier: MIT
#include "daychanges.h"

#include "dayedit.h"

QStringList PeopleOf(const GroupTable& groups)
{
    QStringList people;
    for (const GroupRow& group : groups) {
        for (const QString& name : group.places) {
            if (!name.isEmpty())
                people.append(name);
        }
    }
    return people;
}

DayChanges::DayChanges(GroupTable table, ChangeBasisSource basis) : m_table(std::move(table)), m_basis(std::move(basis))
{
}

DayEdit DayChanges::join(const QString& name)
{
    const ChangeBasis basis = m_basis(PeopleOf(m_table) + QStringList{name});
    DayEdit edit = JoinDraw(m_table, name, basis.season, basis.conditions);
    m_table = edit.table;
    return edit;
}

DayEdit DayChanges::leave(const QString& name)
{
    const ChangeBasis basis = m_basis(PeopleOf(m_table));
    DayEdit edit = LeaveDraw(m_table, name, basis.season, basis.conditions);
    m_table = edit.table;
    return edit;
}

DayEdit DayChanges::swap(const QString& a, const QString& b)
{
    const ChangeBasis basis = m_basis(PeopleOf(m_table));
    DayEdit edit = SwapPlaces(m_table, a, b, basis.conditions);
    m_table = edit.table;
    return edit;
}

void DayChanges::setTable(GroupTable table)
{
    m_table = std::move(table);
}
