// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "pastereading.h"

#include <QAbstractTableModel>
#include <QHash>

#include <functional>

// The items of a paste's reading as rows: the line, what it gives and how. The rows edit the items'
// choices in place; the counts follow each change without walking the rows.
class PasteReviewModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasteReviewModel)

public:
    enum Column
    {
        Line,
        Gives,
        How,
        ColumnCount
    };
    // How many choices the number keys reach.
    static constexpr int Picks = 3;

    // taking tells whether a member already takes part (then choosing them adds nobody); the reading
    // outlives the model.
    explicit PasteReviewModel(PasteReading& reading, std::function<bool(const QString&)> taking = {},
                              QObject* parent = nullptr);

    // Whether the row has someone to tick: at least one choice, and not a row of one taking part.
    bool tickable(int row) const;
    // Ticks the row's first choice, or unticks the row.
    void toggle(int row);
    // Chooses the row's choice at pick (0 for the first); nothing when it has none there.
    void pick(int row, int pick);
    // Sets the row's choice (-1 for none); false when the row cannot take it.
    bool choose(int row, int choice);

    // The people the reading adds as it stands, each once, leaving out those already taking part.
    int adding() const { return m_adding; }
    // The counts line, e.g. "追加 28 人・候補 9・見つかりません 6・欠席 5".
    QString countsText() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The choices changed: the counts text is new.
    void countsChanged();

private:
    // Adds (+1) or takes back (-1) the item's present choice from the counts.
    void count(const PasteItem& item, int sign);
    QString gives(const PasteItem& item) const;

    PasteReading& m_reading;
    std::function<bool(const QString&)> m_taking;
    QHash<QString, int> m_chosen; // person key → how many rows choose them
    int m_adding = 0;
    // Rows of each kind left unchosen, by kind.
    qsizetype m_open[5] = {};
};
