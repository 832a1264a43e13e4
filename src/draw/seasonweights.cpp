// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seasonweights.h"

#include <QHash>

#include <algorithm>

namespace {

struct Meeting
{
    int person;
    int partner;
    int age;
};

} // namespace

SeasonWeights::SeasonWeights(const QList<GroupTable>& season, const QStringList& people)
{
    const int n = int(people.size());
    m_seatA.assign(n, 0);
    m_three.assign(n, 0);
    QHash<QString, int>& index = m_index;
    index.reserve(n);
    for (int i = 0; i < n; ++i)
        index.insert(people.at(i), i);

    m_draws = int(std::min<qsizetype>(season.size(), Length));
    std::vector<Meeting> met;
    std::vector<int> members;
    for (int age = 0; age < m_draws; ++age) {
        for (const GroupRow& row : season.at(age)) {
            members.clear();
            for (const QString& place : row.places) {
                const int person = place.isEmpty() ? -1 : index.value(place, -1);
                // An edited file may list someone twice in a group: they still sit there once.
                if (person >= 0 && std::find(members.begin(), members.end(), person) == members.end())
                    members.push_back(person);
            }
            if (!row.places.isEmpty() && !row.places.first().isEmpty()) {
                const int a = index.value(row.places.first(), -1);
                if (a >= 0)
                    ++m_seatA[a];
            }
            if (row.places.size() == 3) {
                for (const int person : members)
                    ++m_three[person];
            }
            for (std::size_t i = 0; i < members.size(); ++i) {
                for (std::size_t j = i + 1; j < members.size(); ++j) {
                    met.push_back({members[i], members[j], age});
                    met.push_back({members[j], members[i], age});
                }
            }
        }
    }

    std::sort(met.begin(), met.end(), [](const Meeting& x, const Meeting& y) {
        return x.person != y.person ? x.person < y.person : x.partner < y.partner;
    });
    m_first.assign(n + 1, 0);
    for (std::size_t i = 0; i < met.size();) {
        Partner partner;
        partner.person = met[i].partner;
        const int person = met[i].person;
        for (; i < met.size() && met[i].person == person && met[i].partner == partner.person; ++i) {
            ++partner.meetings;
            partner.last = partner.last || met[i].age == 0;
        }
        partner.weight = Scale * partner.meetings * partner.meetings + (partner.last ? Newest : 0);
        m_partners.push_back(partner);
        ++m_first[person + 1];
    }
    for (int p = 0; p < n; ++p)
        m_first[p + 1] += m_first[p];
}

int SeasonWeights::addNewcomer(const QString& name)
{
    const int person = people();
    m_index.insert(name, person);
    m_first.push_back(m_first.back());
    m_seatA.push_back(0);
    m_three.push_back(0);
    return person;
}

const SeasonWeights::Partner* SeasonWeights::find(int a, int b) const
{
    const Partner* first = m_partners.data() + m_first[a];
    const Partner* last = m_partners.data() + m_first[a + 1];
    for (const Partner* p = first; p != last; ++p) {
        if (p->person == b)
            return p;
    }
    return nullptr;
}

qint64 SeasonWeights::pairWeight(int a, int b) const
{
    const Partner* p = find(a, b);
    return p ? p->weight : 0;
}

int SeasonWeights::meetings(int a, int b) const
{
    const Partner* p = find(a, b);
    return p ? p->meetings : 0;
}

bool SeasonWeights::metLastTime(int a, int b) const
{
    const Partner* p = find(a, b);
    return p && p->last;
}

int SeasonWeights::common(int a, int b) const
{
    const Partner* x = m_partners.data() + m_first[a];
    const Partner* xe = m_partners.data() + m_first[a + 1];
    const Partner* y = m_partners.data() + m_first[b];
    const Partner* ye = m_partners.data() + m_first[b + 1];
    int shared = 0;
    while (x != xe && y != ye) {
        if (x->person < y->person)
            ++x;
        else if (y->person < x->person)
            ++y;
        else {
            ++shared;
            ++x;
            ++y;
        }
    }
    return shared;
}
