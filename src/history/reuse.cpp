// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "reuse.h"

#include "drawhistory.h"
#include "host.h"
#include "repeats.h"
#include "roster.h"
#include "shuffle.h"

#include <QSet>

// Turns a kept draw back into input for a new one. After the user agrees, its participants can
// replace the current list, and its groups can steer a reordering away from repeated pairs. Both
// paths change the roster's participant list in place.
QString DrawTimeText(const QDateTime& taken)
{
    return taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool BringBackParticipants(Host& host, Roster& roster, const StoredDraw& draw)
{
    NameList& play = roster.lstPlay();
    const QStringList names = draw.participants();
    // An empty list has nothing to lose, so no question is asked; on Cancel the roster is still
    // untouched.
    if (play.count() > 0) {
        const QString question =
            QStringLiteral("いまの参加者 %1 人を、%2 の組合せの参加者 %3 人に置き換えます。よろしいですか？")
                .arg(play.count())
                .arg(DrawTimeText(draw.taken))
                .arg(names.size());
        if (host.MessageBox(question, MsgIcon::Question, MsgButtons::OkCancel, QStringLiteral("確認")) != MsgResult::Ok)
            return false;
    }
    // A list never holds a name twice; a draw from an edited file might.
    QStringList fresh;
    QSet<QString> seen;
    fresh.reserve(names.size());
    seen.reserve(names.size());
    for (const QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            fresh.append(name);
        }
    }
    roster.ClearParticipants();
    try {
        play.appendAll(fresh);
    } catch (const ListFullError&) {
        // The refresh runs on this path too, before the error goes on to the caller.
        roster.Refresh();
        throw;
    }
    roster.Refresh();
    return true;
}

qint64 ReorderAvoidingRepeats(Host& host, Roster& roster, const std::optional<StoredDraw>& previous)
{
    qint64 repeats = 0;
    {
        // The guard's block closes before the message box, so the wait cursor is off by then.
        const WaitCursor wait(host);
        Shuffle(host, roster);
        // Without a previous draw the shuffled order stands and the count shown is 0.
        if (previous) {
            const QStringList shuffled = roster.lstPlay().names();
            // The search's own generator starts from the host's random source, just reseeded by the shuffle.
            const auto high = quint64(host.NextRandom() * float(1 << 24));
            const auto low = quint64(host.NextRandom() * float(1 << 24));
            // Both parts are below 2^24, so low never overlaps high: 0.5 and 0.25 give 8388608 <<
            // 24 | 4194304.
            const QStringList order = AvoidRepeats(previous->groups, shuffled, high << 24 | low);
            roster.lstPlay().setNames(order);
            repeats = CountRepeats(previous->groups, order);
        }
    }
    host.MessageBox(QStringLiteral("前回と同じ組の組合せ：%1 組").arg(repeats), MsgIcon::Information, MsgButtons::Ok);
    return repeats;
}
