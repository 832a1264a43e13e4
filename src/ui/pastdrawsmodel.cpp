// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pastdrawsmodel.h"

#include "drawtimetext.h"

PastDrawsModel::PastDrawsModel(QObject* parent) : QAbstractTableModel(parent) {}

void PastDrawsModel::setDraws(QList<DrawSummary> draws)
{
    beginResetModel();
    m_draws = std::move(draws);
    endResetModel();
}

int PastDrawsModel::rowOf(qint64 id) const
{
    for (int row = 0; row < int(m_draws.size()); ++row) {
        if (m_draws.at(row).id == id)
            return row;
    }
    return -1;
}

void PastDrawsModel::removeDraw(int row)
{
    beginRemoveRows({}, row, row);
    m_draws.removeAt(row);
    endRemoveRows();
}

int PastDrawsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_draws.size());
}

int PastDrawsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PastDrawsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DrawSummary& draw = m_draws.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == Count ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Taken:
        return DrawTimeText(draw.taken);
    case Count:
        return QString::number(draw.count);
    case Printed: {
        // Beside the ways out: both tell what became of the draw after it was shown.
        const QString ways = WentOutText(draw.wentOut);
        if (!draw.changed)
            return ways;
        return ways.isEmpty() ? QStringLiteral("変更") : ways + QStringLiteral("・変更");
    }
    case FirstGroup:
        // A plan's row names the event and its rounds in place of its first group.
        if (draw.event)
            return QStringLiteral("%1（%2 回戦）")
                .arg(EventHeading(*draw.event).isEmpty() ? QStringLiteral("複数回戦") : EventHeading(*draw.event))
                .arg(draw.rounds);
        return draw.firstGroup.join(QStringLiteral("、"));
    default:
        return {};
    }
}

QVariant PastDrawsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Taken:
        return QStringLiteral("日時");
    case Count:
        return QStringLiteral("人数");
    case Printed:
        return QStringLiteral("使用");
    case FirstGroup:
        return QStringLiteral("1組");
    default:
        return {};
    }
}
