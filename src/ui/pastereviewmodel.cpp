// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pastereviewmodel.h"

#include "namecleaner.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

using Kind = PasteItem::Kind;

QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Add:
        return QStringLiteral("追加");
    case Kind::Candidate:
        return QStringLiteral("候補");
    case Kind::NotFound:
        return QStringLiteral("見つかりません");
    case Kind::Absent:
        return QStringLiteral("欠席");
    case Kind::Taking:
        break;
    }
    return QStringLiteral("参加中");
}

// "1 鈴木　花子" where there is a choice to make, the name alone where there is not.
QString numbered(const PasteItem& item, int choice)
{
    const QString& name = item.choices.at(choice);
    return item.choices.size() > 1 ? QStringLiteral("%1 %2").arg(choice + 1).arg(name) : name;
}

} // namespace

PasteReviewModel::PasteReviewModel(PasteReading& reading, std::function<bool(const QString&)> taking, QObject* parent)
    : QAbstractTableModel(parent), m_reading(reading), m_taking(std::move(taking))
{
    for (PasteItem& item : m_reading.items) {
        // A choice out of range would add nobody: show the row as unticked, as it will be read.
        if (item.chosen >= item.choices.size() || item.kind == Kind::Taking)
            item.chosen = -1;
        count(item, +1);
    }
}

void PasteReviewModel::count(const PasteItem& item, int sign)
{
    if (item.chosen < 0) {
        m_open[int(item.kind)] += sign;
        return;
    }
    const QString& member = item.choices.at(item.chosen);
    const QString key = PersonKey(member);
    int& rows = m_chosen[key];
    const bool wasChosen = rows > 0;
    rows += sign;
    if (wasChosen != (rows > 0) && !(m_taking && m_taking(member)))
        m_adding += sign;
    if (rows == 0)
        m_chosen.remove(key);
}

bool PasteReviewModel::tickable(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const PasteItem& item = m_reading.items.at(row);
    return item.kind != Kind::Taking && !item.choices.isEmpty();
}

bool PasteReviewModel::choose(int row, int choice)
{
    if (!tickable(row) || choice < -1 || choice >= m_reading.items.at(row).choices.size())
        return false;
    PasteItem& item = m_reading.items[row];
    if (item.chosen == choice)
        return true;
    count(item, -1);
    item.chosen = choice;
    count(item, +1);
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    Q_EMIT countsChanged();
    return true;
}

void PasteReviewModel::toggle(int row)
{
    if (tickable(row))
        choose(row, m_reading.items.at(row).chosen < 0 ? 0 : -1);
}

void PasteReviewModel::pick(int row, int pick)
{
    choose(row, pick);
}

QString PasteReviewModel::countsText() const
{
    QString text = QStringLiteral("追加 %1 人・候補 %2・見つかりません %3・欠席 %4")
                       .arg(m_adding)
                       .arg(m_open[int(Kind::Candidate)])
                       .arg(m_open[int(Kind::NotFound)])
                       .arg(m_open[int(Kind::Absent)]);
    if (const qsizetype taking = m_open[int(Kind::Taking)])
        text += QStringLiteral("・参加中 %1").arg(taking);
    return text;
}

int PasteReviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_reading.items.size());
}

int PasteReviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PasteReviewModel::gives(const PasteItem& item) const
{
    if (item.choices.isEmpty())
        return QStringLiteral("（候補なし）");
    if (item.chosen >= 0)
        return numbered(item, item.chosen);
    if (item.kind == Kind::Taking)
        return item.choices.first();
    QStringList shown;
    const int n = int(std::min<qsizetype>(item.choices.size(), Picks));
    for (int choice = 0; choice < n; ++choice)
        shown << numbered(item, choice);
    if (const qsizetype rest = item.choices.size() - n + std::max<qsizetype>(item.more, 0))
        shown << QStringLiteral("ほか %1 人").arg(rest);
    return shown.join(QStringLiteral("、"));
}

QVariant PasteReviewModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PasteItem& item = m_reading.items.at(index.row());
    const QString& line = m_reading.lines.value(item.line);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Line:
            // A chat export's tabs would open wide gaps in one line of a list.
            return QString(line).replace(u'\t', QStringLiteral("  "));
        case Gives:
            return gives(item);
        case How:
            return kindText(item.kind);
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == Gives && (item.choices.size() > 1 || item.more > 0)) {
            QStringList all;
            for (int choice = 0; choice < item.choices.size(); ++choice)
                all << numbered(item, choice);
            if (item.more > 0)
                all << QStringLiteral("ほか %1 人").arg(item.more);
            return all.join(u'\n');
        }
        return index.column() == Line ? line : QVariant();
    case Qt::CheckStateRole:
        // Every row shows a box, so that the lines stand in one column; one taking part shows it ticked,
        // as they will be in, and neither can be changed (see flags()).
        if (index.column() != Line)
            return {};
        return item.chosen >= 0 || item.kind == Kind::Taking ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool PasteReviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != Line ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const bool tick = value.toInt() != Qt::Unchecked;
    const PasteItem& item = m_reading.items.at(index.row());
    // Ticking a row that is ticked keeps the choice made with the number keys.
    return choose(index.row(), tick ? std::max(item.chosen, 0) : -1);
}

Qt::ItemFlags PasteReviewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Line && tickable(index.row()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant PasteReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Line:
        return QStringLiteral("行");
    case Gives:
        return QStringLiteral("参加者");
    case How:
        return QStringLiteral("判定");
    default:
        return {};
    }
}
