// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "builtinrange.h"

#include "sheet.h"
#include "sheeterror.h"

namespace {

CellBorder borderFor(XlLineStyle style)
{
    CellBorder border;
    switch (style) {
    case XlLineStyle::None:
        border.line = BorderLine::None;
        break;
    case XlLineStyle::Continuous:
        border.line = BorderLine::Continuous;
        break;
    case XlLineStyle::Dash:
        border.line = BorderLine::Dash;
        break;
    case XlLineStyle::Dot:
        border.line = BorderLine::Dot;
        break;
    case XlLineStyle::Double:
        border.line = BorderLine::Double;
        border.weight = 3;
        break;
    default:
        throw SheetError(QStringLiteral("罫線の種類 %1 は使えません").arg(int(style)));
    }
    return border;
}

// The key under which the sheet remembers an edit: which setter, and the value it sets.
quint32 editKey(int setter, int value)
{
    return quint32(setter) << 24 | (quint32(value) & 0xffffff);
}

} // namespace

BuiltinRange::BuiltinRange(Sheet& sheet, const CellRect& block) : m_sheet(sheet), m_block(block) {}

QString BuiltinRange::Value() const
{
    // A cell merged into another shows nothing of its own, whatever it still holds.
    const std::optional<CellRect> area = m_sheet.mergedArea(m_block.top, m_block.left);
    if (area && (area->top != m_block.top || area->left != m_block.left))
        return {};
    return m_sheet.text(m_block.top, m_block.left);
}

void BuiltinRange::SetValue(const QString& text)
{
    for (int r = m_block.top; r <= m_block.bottom; ++r) {
        for (int c = m_block.left; c <= m_block.right; ++c)
            m_sheet.setText(r, c, text);
    }
}

void BuiltinRange::ClearContents()
{
    m_sheet.clearTexts(m_block);
}

void BuiltinRange::Merge()
{
    m_sheet.merge(m_block);
}

void BuiltinRange::SetHorizontalAlignment(XlHAlign alignment)
{
    HorizontalAlign align;
    switch (alignment) {
    case XlHAlign::General:
        align = HorizontalAlign::General;
        break;
    case XlHAlign::Left:
        align = HorizontalAlign::Left;
        break;
    case XlHAlign::Center:
        align = HorizontalAlign::Center;
        break;
    case XlHAlign::Right:
        align = HorizontalAlign::Right;
        break;
    default:
        throw SheetError(QStringLiteral("横位置 %1 は使えません").arg(int(alignment)));
    }
    m_sheet.editStyles(
        m_block, [align](CellStyle& style) { style.horizontal = align; }, editKey(1, int(align)));
}

void BuiltinRange::SetVerticalAlignment(XlVAlign alignment)
{
    VerticalAlign align;
    switch (alignment) {
    case XlVAlign::Top:
        align = VerticalAlign::Top;
        break;
    case XlVAlign::Center:
        align = VerticalAlign::Center;
        break;
    case XlVAlign::Bottom:
        align = VerticalAlign::Bottom;
        break;
    default:
        throw SheetError(QStringLiteral("縦位置 %1 は使えません").arg(int(alignment)));
    }
    m_sheet.editStyles(
        m_block, [align](CellStyle& style) { style.vertical = align; }, editKey(2, int(align)));
}

void BuiltinRange::SetBordersLineStyle(XlLineStyle style)
{
    const CellBorder border = borderFor(style);
    m_sheet.editStyles(
        m_block, [&border](CellStyle& s) { s.borders.fill(border); }, editKey(3, int(style)));
}

void BuiltinRange::SetBorderLineStyle(XlBorder edge, XlLineStyle style)
{
    Edge which;
    switch (edge) {
    case XlBorder::Left:
        which = Edge::Left;
        break;
    case XlBorder::Top:
        which = Edge::Top;
        break;
    case XlBorder::Right:
        which = Edge::Right;
        break;
    case XlBorder::Bottom:
        which = Edge::Bottom;
        break;
    default:
        throw SheetError(QStringLiteral("罫線の位置 %1 は使えません").arg(int(edge)));
    }
    const CellBorder border = borderFor(style);
    m_sheet.editStyles(
        m_block, [which, &border](CellStyle& s) { s.border(which) = border; },
        editKey(4, int(which) << 16 | (int(style) & 0xffff)));
}

void BuiltinRange::SetRowHeight(double points)
{
    for (int row = m_block.top; row <= m_block.bottom; ++row)
        m_sheet.setRowHeight(row, points);
}
