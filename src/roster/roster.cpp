// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "roster.h"

#include <algorithm>

Roster::Roster(QObject* parent)
    : QObject(parent), m_men(NameList::Order::Sorted), m_play(NameList::Order::Insertion),
      m_tmp(NameList::Order::Insertion)
{
}

const QStringList& Roster::builtInMembers()
{
    // Invented names: family name, ideographic space, given name.
    static const QStringList names{
        QStringLiteral("山科　宗一"), QStringLiteral("浅海　千鶴"), QStringLiteral("桐生　颯太"),
        QStringLiteral("緑川　葉月"), QStringLiteral("鳴沢　拓真"), QStringLiteral("早瀬　美緒"),
        QStringLiteral("白峰　遼"),   QStringLiteral("篠宮　由梨"), QStringLiteral("九条　恭平"),
        QStringLiteral("氷室　紗英"), QStringLiteral("日向　朔"),   QStringLiteral("綾部　真琴"),
        QStringLiteral("霧島　隼人"), QStringLiteral("朝倉　詩織"), QStringLiteral("楠木　大地"),
        QStringLiteral("柚木　玲奈"), QStringLiteral("月岡　慎吾"), QStringLiteral("水城　灯"),
    };
    return names;
}

void Roster::SeedMembers()
{
    m_men.clear();
    m_men.appendAll(builtInMembers());
}

void Roster::AddSelected()
{
    for (int row : m_men.selectedIndexes())
        AddIfAbsent(m_play, m_men.at(row));
    Refresh();
}

void Roster::AddOther(const QString& name)
{
    if (name.isEmpty())
        return;
    // A member typed by hand, with other spaces, joins under the member's own spelling.
    const int member = m_men.indexOfPerson(name);
    AddIfAbsent(m_play, member >= 0 ? m_men.at(member) : name);
    Refresh();
}

void Roster::DeleteSelected()
{
    const int i = m_play.selectedIndex();
    if (i < 0)
        return;
    m_play.removeAt(i);
    if (m_play.count() > 0)
        m_play.selectOnly(std::min(i, m_play.count() - 1));
    else
        m_play.selectOnly(-1);
    Refresh();
}

void Roster::ClearParticipants()
{
    m_play.clear();
    Refresh();
}

Availability Roster::Refresh()
{
    Availability state;
    state.cmdAdd = m_men.selectedCount() != 0;
    state.cmdDo = m_play.count() > 0;
    state.cmdView = state.cmdDo;
    state.cmdClear = state.cmdDo;
    state.cmdDel = m_play.selectedIndex() >= 0 && state.cmdDo;
    state.lblCnt = QString::number(m_play.count());
    Q_EMIT refreshed(state);
    return state;
}
