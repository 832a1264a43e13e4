// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "drawconditions.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QString names(const QStringList& people)
{
    return people.join(QStringLiteral("・"));
}

// Apart and Together do not depend on the order their people were chosen in.
bool sameCondition(const DrawCondition& x, const DrawCondition& y)
{
    if (x.kind != y.kind || x.group != y.group || x.people.size() != y.people.size())
        return false;
    QStringList a = x.people;
    QStringList b = y.people;
    a.sort();
    b.sort();
    return a == b;
}

// The people bound to sit together, through chains of 同じ組, each with the group numbers they are
// fixed to.
class TogetherSets
{
public:
    explicit TogetherSets(const DrawConditions& conditions)
    {
        for (const DrawCondition& c : conditions) {
            if (c.kind == DrawCondition::Kind::Together) {
                for (qsizetype i = 1; i < c.people.size(); ++i)
                    join(c.people.at(0), c.people.at(i));
            }
        }
    }

    QString root(const QString& person) const
    {
        QString at = person;
        while (m_parent.contains(at) && m_parent.value(at) != at)
            at = m_parent.value(at);
        return at;
    }

    // Everyone sitting with person, person first; conditions gives the names in the order entered.
    QStringList members(const QString& person, const DrawConditions& conditions) const
    {
        QStringList found{person};
        const QString r = root(person);
        for (const DrawCondition& c : conditions) {
            for (const QString& p : c.people) {
                if (!found.contains(p) && root(p) == r)
                    found.append(p);
            }
        }
        return found;
    }

private:
    void join(const QString& a, const QString& b)
    {
        if (!m_parent.contains(a))
            m_parent.insert(a, a);
        if (!m_parent.contains(b))
            m_parent.insert(b, b);
        const QString ra = root(a);
        const QString rb = root(b);
        if (ra != rb)
            m_parent.insert(rb, ra);
    }

    QHash<QString, QString> m_parent;
};

} // namespace

QString ConditionText(const DrawCondition& condition)
{
    switch (condition.kind) {
    case DrawCondition::Kind::Apart:
        return QStringLiteral("別の組：") + names(condition.people);
    case DrawCondition::Kind::Together:
        return QStringLiteral("同じ組：") + names(condition.people);
    case DrawCondition::Kind::Fixed:
        return QStringLiteral("固定：%1 → %2 組").arg(names(condition.people)).arg(condition.group);
    }
    return names(condition.people);
}

QString ConditionConflict(const DrawConditions& kept, const DrawCondition& added)
{
    const qsizetype count = added.people.size();
    switch (added.kind) {
    case DrawCondition::Kind::Apart:
        if (count != 2)
            return QStringLiteral("別の組には2人を選んでください。");
        break;
    case DrawCondition::Kind::Together:
        if (count < 2 || count > 3)
            return QStringLiteral("同じ組には2人か3人を選んでください。");
        break;
    case DrawCondition::Kind::Fixed:
        if (count != 1)
            return QStringLiteral("固定には1人を選んでください。");
        if (added.group < 1)
            return QStringLiteral("組の番号は1以上にしてください。");
        break;
    default:
        return QStringLiteral("条件の種類がわかりません。選び直してください。");
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (added.people.at(i).isEmpty())
            return QStringLiteral("名前のない人は選べません。選び直してください。");
        if (added.people.indexOf(added.people.at(i), i + 1) > i)
            return QStringLiteral("%1 が2回選ばれています。別の人を選んでください。").arg(added.people.at(i));
    }
    for (const DrawCondition& c : kept) {
        if (sameCondition(c, added))
            return QStringLiteral("この条件はもうあります（%1）。").arg(ConditionText(c));
    }

    DrawConditions all = kept;
    all.append(added);
    const TogetherSets sets(all);
    // Only what concerns the added people: a file that already held a contradiction is not blamed on it.
    QSet<QString> touched;
    for (const QString& p : added.people) {
        for (const QString& q : sets.members(p, all))
            touched.insert(sets.root(q));
    }
    const auto concerns = [&](const QString& person) { return touched.contains(sets.root(person)); };

    for (const QString& p : added.people) {
        const QStringList together = sets.members(p, all);
        if (together.size() > 4) {
            return QStringLiteral(
                       "同じ組の条件で %1 人がつながります（%2）。1組は4人までなので、人を減らしてください。")
                .arg(together.size())
                .arg(names(together));
        }
    }

    // Group numbers fixed per set of people sitting together, and who asked for them.
    QHash<QString, std::pair<QString, int>> fixedTo;
    for (const DrawCondition& c : all) {
        if (c.kind != DrawCondition::Kind::Fixed || c.people.isEmpty())
            continue;
        const QString& person = c.people.first();
        const QString r = sets.root(person);
        const auto before = fixedTo.constFind(r);
        if (before == fixedTo.constEnd()) {
            fixedTo.insert(r, {person, c.group});
        } else if (before->second != c.group && concerns(person)) {
            if (before->first == person) {
                return QStringLiteral("%1 は %2 組と %3 組の両方に固定されます。どちらかにしてください。")
                    .arg(person)
                    .arg(before->second)
                    .arg(c.group);
            }
            return QStringLiteral(
                       "%1 と %2 は同じ組の条件がありますが、%3 組と %4 組に固定されます。番号をそろえてください。")
                .arg(before->first, person)
                .arg(before->second)
                .arg(c.group);
        }
    }

    for (const DrawCondition& c : all) {
        if (c.kind != DrawCondition::Kind::Apart || c.people.size() != 2)
            continue;
        const QString& a = c.people.at(0);
        const QString& b = c.people.at(1);
        if (!concerns(a) && !concerns(b))
            continue;
        const QString ra = sets.root(a);
        if (ra == sets.root(b)) {
            const QStringList chain = sets.members(a, all);
            if (chain.size() == 2) {
                return QStringLiteral(
                           "%1 と %2 は同じ組の条件があるので、別の組にはできません。どちらかの条件を消してください。")
                    .arg(a, b);
            }
            return QStringLiteral("%1 と %2 "
                                  "は同じ組の条件でつながっているので（%"
                                  "3）、別の組にはできません。どちらかの条件を消してください。")
                .arg(a, b, names(chain));
        }
        const auto fa = fixedTo.constFind(ra);
        const auto fb = fixedTo.constFind(sets.root(b));
        if (fa != fixedTo.constEnd() && fb != fixedTo.constEnd() && fa->second == fb->second) {
            return QStringLiteral("%1 と %2 は別の組の条件がありますが、どちらも %3 "
                                  "組に固定されます。どちらかの固定を変えてください。")
                .arg(a, b)
                .arg(fa->second);
        }
    }

    // More than four fixed to one group cannot all sit in it.
    QHash<int, QStringList> inGroup;
    QSet<int> groupsTouched;
    for (auto it = fixedTo.constBegin(); it != fixedTo.constEnd(); ++it) {
        inGroup[it->second] += sets.members(it->first, all);
        if (touched.contains(it.key()))
            groupsTouched.insert(it->second);
    }
    for (auto it = inGroup.constBegin(); it != inGroup.constEnd(); ++it) {
        if (it->size() > 4 && groupsTouched.contains(it.key())) {
            return QStringLiteral(
                       "%1 組に固定される人が %2 人になります（%3）。1組は4人までなので、別の組に固定してください。")
                .arg(it.key())
                .arg(it->size())
                .arg(names(*it));
        }
    }
    return {};
}

DrawConditions ConditionsFor(const DrawConditions& kept, const QStringList& participants)
{
    const QSet<QString> present(participants.begin(), participants.end());
    DrawConditions today;
    for (const DrawCondition& c : kept) {
        if (!c.people.isEmpty() &&
            std::all_of(c.people.begin(), c.people.end(), [&](const QString& p) { return present.contains(p); }))
            today.append(c);
    }
    return today;
}

DrawConditions UnmetConditions(const GroupTable& table, const DrawConditions& today)
{
    QHash<QString, int> groupOf;
    for (qsizetype g = 0; g < table.size(); ++g) {
        for (const QString& place : table.at(g).places) {
            if (!place.isEmpty() && !groupOf.contains(place))
                groupOf.insert(place, int(g));
        }
    }
    DrawConditions unmet;
    for (const DrawCondition& c : today) {
        // Someone not seated today leaves the condition for another day.
        if (c.people.isEmpty() ||
            !std::all_of(c.people.begin(), c.people.end(), [&](const QString& p) { return groupOf.contains(p); }))
            continue;
        bool met = true;
        switch (c.kind) {
        case DrawCondition::Kind::Apart:
            for (qsizetype i = 0; i < c.people.size() && met; ++i) {
                for (qsizetype j = i + 1; j < c.people.size() && met; ++j)
                    met = groupOf.value(c.people.at(i)) != groupOf.value(c.people.at(j));
            }
            break;
        case DrawCondition::Kind::Together:
            for (const QString& p : c.people)
                met = met && groupOf.value(p) == groupOf.value(c.people.first());
            break;
        case DrawCondition::Kind::Fixed: {
            // The group's own number counts, as printed.
            bool ok = false;
            const int row = groupOf.value(c.people.first());
            const int number = table.at(row).number.toInt(&ok);
            met = (ok ? number : row + 1) == c.group;
            break;
        }
        }
        if (!met)
            unmet.append(c);
    }
    return unmet;
}
