// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

// Draws an item of a list or table as the style does, except that its one line of text stands on the
// baseline of the item's own face: the style centres a line by its tallest face, so a name that needs
// a fallback face (𠮷 of 𠮷田) would sit lower than the names beside it.
class NameDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameDelegate)

public:
    explicit NameDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // As high as the item would be without the fallback face, so that every row of a list is as high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
