// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "drawhistory.h"

#include <QAbstractTableModel>

// The kept draws as rows of a table, newest first: date and time, count, how it went out (and 変更 for
// a draw changed after it was shown), group 1.
class PastDrawsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PastDrawsModel)

public:
    enum Column
    {
        Taken,
        Count,
        Printed,
        FirstGroup,
        ColumnCount
    };

    explicit PastDrawsModel(QObject* parent = nullptr);

    void setDraws(QList<DrawSummary> draws);
    const DrawSummary& draw(int row) const { return m_draws.at(row); }
    // The row of the draw with that id, or -1.
    int rowOf(qint64 id) const;
    void removeDraw(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<DrawSummary> m_draws;
};
