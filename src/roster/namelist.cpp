// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namelist.h"

#include "namecleaner.h"

#include <QCollator>
#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>
#include <numeric>

namespace {

// The same order on every machine, whatever its own locale.
const QCollator& collator()
{
    static const QCollator instance = [] {
        QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return instance;
}

bool keyLess(const QCollatorSortKey& a, const QCollatorSortKey& b)
{
    return a.compare(b) < 0;
}

// Qt's selection model does work in proportion to the number of its ranges on every change, and
// picking members one by one leaves one range per pick. After a change that is not part of a drag
// or a Shift range (those keep their current range open), touching ranges are joined again once
// they outnumber the joined runs by far, so that the work per pick stays small and amortised.
class CompactSelectionModel final : public QItemSelectionModel
{
public:
    CompactSelectionModel(QAbstractItemModel* model, QObject* parent) : QItemSelectionModel(model, parent) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        QItemSelectionModel::select(selection, command);
        if (command & Clear)
            m_ranges = 0;
        m_ranges += int(selection.size());
        if ((command & Current) || m_ranges <= 2 * m_runs + 16)
            return;
        QList<std::pair<int, int>> runs;
        for (const QItemSelectionRange& range : QItemSelectionModel::selection()) {
            if (range.isValid())
                runs.append({range.top(), range.bottom()});
        }
        std::sort(runs.begin(), runs.end());
        QItemSelection joined;
        int first = -1;
        int last = -2;
        auto flush = [&] {
            if (first >= 0)
                joined.append(QItemSelectionRange(model()->index(first, 0), model()->index(last, 0)));
        };
        for (const auto& [top, bottom] : runs) {
            if (top > last + 1) {
                flush();
                first = top;
            }
            last = std::max(last, bottom);
        }
        flush();
        m_runs = int(joined.size());
        m_ranges = m_runs;
        // The rows stay the same, so nothing is announced; the second call moves the joined runs
        // out of the current range, where the next Shift range would otherwise replace them.
        const QSignalBlocker quiet(this);
        QItemSelectionModel::select(joined, ClearAndSelect);
        QItemSelectionModel::select(QItemSelection(), Select);
    }

private:
    int m_ranges = 0; // ranges added since the last join, an upper bound
    int m_runs = 0;   // runs after the last join
};

} // namespace

ListFullError::ListFullError() : TavloError(QStringLiteral("登録できる人数の上限（32767人）を超えました。")) {}

NameList::NameList(Order order, QObject* parent)
    : QAbstractListModel(parent), m_order(order), m_selection(new CompactSelectionModel(this, this))
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &NameList::noteSelectionChange);
    const auto recount = [this] { m_selectedCountValid = false; };
    connect(this, &QAbstractItemModel::rowsInserted, this, recount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(this, &QAbstractItemModel::rowsMoved, this, recount);
    connect(this, &QAbstractItemModel::modelReset, this, recount);
    connect(this, &QAbstractItemModel::layoutChanged, this, recount);
}

NameList::~NameList() = default;

bool NameList::contains(const QString& name) const
{
    if (!m_countValid) {
        m_count.clear();
        m_count.reserve(m_names.size());
        for (const QString& entry : m_names)
            ++m_count[PersonKey(entry)];
        m_countValid = true;
    }
    return m_count.contains(PersonKey(name));
}

int NameList::indexOfPerson(const QString& name) const
{
    if (!contains(name))
        return -1;
    const QString key = PersonKey(name);
    for (int i = 0; i < count(); ++i) {
        if (PersonKey(m_names.at(i)) == key)
            return i;
    }
    return -1;
}

QString NameList::reading(int index) const
{
    return m_readings.isEmpty() ? QString() : m_readings.at(index);
}

void NameList::countIn(const QString& name)
{
    if (m_countValid)
        ++m_count[PersonKey(name)];
}

void NameList::countOut(const QString& name)
{
    if (!m_countValid)
        return;
    const auto it = m_count.find(PersonKey(name));
    if (it != m_count.end() && --it.value() == 0)
        m_count.erase(it);
}

void NameList::append(const QString& name)
{
    if (count() >= MaxCount)
        throw ListFullError();
    if (m_order == Order::Insertion) {
        beginInsertRows({}, count(), count());
        m_names.append(name);
        if (!m_readings.isEmpty())
            m_readings.append(QString());
        countIn(name);
        endInsertRows();
        return;
    }
    QCollatorSortKey key = collator().sortKey(name);
    // After every entry of equal rank, so that equal-ranking names keep the order they came in.
    const int row = int(std::upper_bound(m_keys.begin(), m_keys.end(), key, keyLess) - m_keys.begin());
    beginInsertRows({}, row, row);
    m_names.insert(row, name);
    if (!m_readings.isEmpty())
        m_readings.insert(row, QString());
    m_keys.insert(m_keys.begin() + row, std::move(key));
    countIn(name);
    endInsertRows();
}

void NameList::appendAll(const QStringList& names)
{
    appendAll(names, {});
}

void NameList::appendAll(const QStringList& names, const QStringList& readings)
{
    const int room = MaxCount - count();
    const QStringList fitting = names.size() > room ? names.mid(0, room) : names;
    const QStringList fittingReadings = readings.isEmpty() ? readings : readings.mid(0, fitting.size());
    if (!fitting.isEmpty()) {
        if (m_order == Order::Sorted) {
            insertSortedRange(fitting, fittingReadings);
        } else {
            beginInsertRows({}, count(), count() + int(fitting.size()) - 1);
            m_names.append(fitting);
            if (!m_readings.isEmpty() || !fittingReadings.isEmpty()) {
                m_readings.resize(m_names.size() - fitting.size());
                if (fittingReadings.isEmpty())
                    m_readings.resize(m_names.size());
                else
                    m_readings.append(fittingReadings);
            }
            // A long batch is cheaper to count once when next asked than name by name now.
            if (fitting.size() > 64) {
                m_count.clear();
                m_countValid = false;
            } else {
                for (const QString& name : fitting)
                    countIn(name);
            }
            endInsertRows();
        }
    }
    if (names.size() > room)
        throw ListFullError();
}

// Merges a batch into the sorted list in one step. A stable sort of the batch followed by a merge
// that puts existing entries before equal-ranking new ones gives exactly the order of inserting the
// names one by one after every equal-ranking entry.
void NameList::insertSortedRange(const QStringList& names, const QStringList& readings)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool read = !readings.isEmpty() && !readings.at(i).isEmpty();
        keys.push_back(collator().sortKey(read ? readings.at(i) : names.at(i)));
    }
    const bool withReadings = !m_readings.isEmpty() || !readings.isEmpty();
    const auto readingOf = [&](const QStringList& list, qsizetype i) {
        return list.isEmpty() ? QString() : list.at(i);
    };
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyLess(keys[a], keys[b]); });

    QStringList merged;
    QStringList mergedReadings;
    std::vector<QCollatorSortKey> mergedKeys;
    merged.reserve(m_names.size() + names.size());
    mergedKeys.reserve(m_names.size() + names.size());
    if (withReadings)
        mergedReadings.reserve(m_names.size() + names.size());
    qsizetype old = 0;
    const auto takeOld = [&] {
        merged.append(m_names.at(old));
        if (withReadings)
            mergedReadings.append(readingOf(m_readings, old));
        mergedKeys.push_back(std::move(m_keys[old]));
        ++old;
    };
    for (int fresh : order) {
        while (old < m_names.size() && !keyLess(keys[fresh], m_keys[old]))
            takeOld();
        merged.append(names.at(fresh));
        if (withReadings)
            mergedReadings.append(readingOf(readings, fresh));
        mergedKeys.push_back(std::move(keys[fresh]));
    }
    while (old < m_names.size())
        takeOld();

    // A reset drops the selection; the views have nothing to keep across a bulk change.
    beginResetModel();
    m_names = std::move(merged);
    m_readings = std::move(mergedReadings);
    m_keys = std::move(mergedKeys);
    m_count.clear();
    m_countValid = false;
    endResetModel();
}

void NameList::removeAt(int index)
{
    beginRemoveRows({}, index, index);
    countOut(m_names.at(index));
    m_names.removeAt(index);
    if (!m_readings.isEmpty())
        m_readings.removeAt(index);
    if (m_order == Order::Sorted)
        m_keys.erase(m_keys.begin() + index);
    endRemoveRows();
}

void NameList::clear()
{
    if (m_names.isEmpty())
        return;
    beginResetModel();
    m_names.clear();
    m_readings.clear();
    m_keys.clear();
    m_count.clear();
    m_countValid = true;
    endResetModel();
}

void NameList::setNames(const QStringList& names)
{
    if (names.size() > MaxCount)
        throw ListFullError();
    if (m_order == Order::Sorted) {
        clear();
        insertSortedRange(names, {});
        return;
    }
    beginResetModel();
    m_names = names;
    m_readings.clear();
    m_count.clear();
    m_countValid = false;
    endResetModel();
}

namespace {

int rowsIn(const QItemSelection& selection)
{
    int rows = 0;
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid())
            rows += range.height();
    }
    return rows;
}

} // namespace

void NameList::noteSelectionChange(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The two deltas are exact: rows newly selected and rows no longer selected.
    if (m_selectedCountValid)
        m_selectedCount += rowsIn(selected) - rowsIn(deselected);
}

std::vector<std::pair<int, int>> NameList::selectedRuns() const
{
    std::vector<std::pair<int, int>> runs;
    const QItemSelection selection = m_selection->selection();
    runs.reserve(selection.size());
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid())
            runs.emplace_back(range.top(), range.bottom());
    }
    // Ranges come in the order they were made and may touch: sort and join them.
    std::sort(runs.begin(), runs.end());
    std::size_t joined = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (joined > 0 && runs[i].first <= runs[joined - 1].second + 1)
            runs[joined - 1].second = std::max(runs[joined - 1].second, runs[i].second);
        else
            runs[joined++] = runs[i];
    }
    runs.resize(joined);
    return runs;
}

int NameList::selectedCount() const
{
    if (!m_selectedCountValid) {
        m_selectedCount = 0;
        for (const auto& [first, last] : selectedRuns())
            m_selectedCount += last - first + 1;
        m_selectedCountValid = true;
    }
    return m_selectedCount;
}

QList<int> NameList::selectedIndexes() const
{
    QList<int> rows;
    rows.reserve(selectedCount());
    for (const auto& [first, last] : selectedRuns()) {
        for (int row = first; row <= last; ++row)
            rows.append(row);
    }
    return rows;
}

bool NameList::isSelected(int index) const
{
    return m_selection->isRowSelected(index, {});
}

void NameList::setSelected(int index, bool selected)
{
    m_selection->select(this->index(index), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int NameList::selectedIndex() const
{
    if (selectedCount() == 0)
        return -1;
    int lowest = -1;
    for (const QItemSelectionRange& range : m_selection->selection()) {
        if (range.isValid() && (lowest < 0 || range.top() < lowest))
            lowest = range.top();
    }
    return lowest;
}

void NameList::selectOnly(int index)
{
    if (index < 0) {
        m_selection->clear();
        return;
    }
    m_selection->setCurrentIndex(this->index(index), QItemSelectionModel::ClearAndSelect);
}

int NameList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NameList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_names.at(index.row());
    if ((role == ReadingRole || role == Qt::ToolTipRole) && !m_readings.isEmpty() &&
        !m_readings.at(index.row()).isEmpty())
        return m_readings.at(index.row());
    return {};
}

bool AddIfAbsent(NameList& list, const QString& name)
{
    if (list.contains(name))
        return false;
    list.append(name);
    return true;
}
