// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "namelist.h"

#include <QObject>

// Which commands of the main window are available, and the participant counter.
struct Availability
{
    bool cmdAdd = false;
    bool cmdDo = false;
    bool cmdView = false;
    bool cmdClear = false;
    bool cmdDel = false;
    QString lblCnt = QStringLiteral("0");

    bool operator==(const Availability&) const = default;
};

// The registered members, the day's participants and the shuffle's scratch list.
class Roster final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Roster)

public:
    explicit Roster(QObject* parent = nullptr);

    NameList& lstMen() { return m_men; }
    NameList& lstPlay() { return m_play; }
    NameList& lstTmp() { return m_tmp; }
    const NameList& lstMen() const { return m_men; }
    const NameList& lstPlay() const { return m_play; }

    // Fills the member list with the built-in members.
    void SeedMembers();
    // Adds every selected member to the participants, in member order.
    void AddSelected();
    // Adds a typed name to the participants, under the spelling of the member who is the same person
    // when there is one; empty text does nothing.
    void AddOther(const QString& name);
    // Removes the selected participant and selects its successor, or the new last one.
    void DeleteSelected();
    // Removes all participants.
    void ClearParticipants();
    // Recomputes availability and the counter, and announces them.
    Availability Refresh();

    static const QStringList& builtInMembers();

Q_SIGNALS:
    void refreshed(const Availability& state);

private:
    NameList m_men;
    NameList m_play;
    NameList m_tmp;
};
