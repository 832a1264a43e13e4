// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namedelegate.h"

#include "fonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

NameDelegate::NameDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    setObjectName(QStringLiteral("NameDelegate"));
}

void NameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's own text area and colours, taken while the option still has its text.
    QRectF box = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QString text = item.text;
    // Background, selection and focus frame as the style draws them.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    if (text.isEmpty())
        return;

    // The same margin and colour rule as the style's own item text.
    const qreal margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    box.adjust(margin, 0, -margin, 0);
    QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const bool selected = item.state & QStyle::State_Selected;

    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QString shown = QFontMetricsF(item.font, painter->device()).elidedText(text, item.textElideMode, box.width());
    DrawCentredLine(*painter, box, QStyle::visualAlignment(item.direction, item.displayAlignment), shown);
    painter->restore();
}

QSize NameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // An empty line is measured in the item's own face alone.
    item.text.clear();
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    size.setHeight(style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), widget).height());
    return size;
}
