// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "celladdress.h"
#include "sheeterror.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

bool validBlock(const CellRect& r)
{
    return r.top >= 1 && r.left >= 1 && r.top <= r.bottom && r.left <= r.right && r.bottom <= SheetLimits::MaxRows &&
           r.right <= SheetLimits::MaxColumns;
}

// A second reading of the same grammar, written differently: a pattern, then the numbers with a
// cap so that long runs of letters or digits cannot overflow.
std::optional<qint64> letters(QStringView text)
{
    qint64 value = 0;
    for (const QChar ch : text) {
        value = value * 26 + (ch.toUpper().unicode() - u'A' + 1);
        if (value > SheetLimits::MaxColumns)
            return std::nullopt;
    }
    return value;
}

std::optional<qint64> digits(QStringView text)
{
    qint64 value = 0;
    for (const QChar ch : text) {
        value = value * 10 + (ch.unicode() - u'0');
        if (value > SheetLimits::MaxRows)
            return std::nullopt;
    }
    if (value < 1)
        return std::nullopt;
    return value;
}

std::optional<CellRect> expectedCells(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\$?([A-Za-z]+)\$?([0-9]+)(?::\$?([A-Za-z]+)\$?([0-9]+))?)")));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto c1 = letters(m.capturedView(1));
    const auto r1 = digits(m.capturedView(2));
    const auto c2 = m.hasCaptured(3) ? letters(m.capturedView(3)) : c1;
    const auto r2 = m.hasCaptured(4) ? digits(m.capturedView(4)) : r1;
    if (!c1 || !r1 || !c2 || !r2)
        return std::nullopt;
    return CellRect{int(std::min(*r1, *r2)), int(std::min(*c1, *c2)), int(std::max(*r1, *r2)), int(std::max(*c1, *c2))};
}

std::optional<std::pair<int, int>> expectedRows(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\$?([0-9]+)(?::\$?([0-9]+))?)")));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto r1 = digits(m.capturedView(1));
    const auto r2 = m.hasCaptured(2) ? digits(m.capturedView(2)) : r1;
    if (!r1 || !r2)
        return std::nullopt;
    return std::make_pair(int(std::min(*r1, *r2)), int(std::max(*r1, *r2)));
}

QString formatted(const CellRect& r)
{
    return ColumnName(r.left) + QString::number(r.top) + u':' + ColumnName(r.right) + QString::number(r.bottom);
}

} // namespace

// Any text as a cell address and as a row address: an error exactly where the second reading
// finds none, otherwise the same block, inside the sheet, that written out again reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    std::optional<CellRect> block;
    try {
        block = ParseCellRange(text);
    } catch (const SheetError&) {
    }
    if (block != expectedCells(text))
        __builtin_trap();
    if (block) {
        if (!validBlock(*block))
            __builtin_trap();
        if (ParseCellRange(formatted(*block)) != *block)
            __builtin_trap();
        const QString corner = ColumnName(block->left) + QString::number(block->top);
        if (ParseCellRange(corner) != (CellRect{block->top, block->left, block->top, block->left}))
            __builtin_trap();
    }

    std::optional<std::pair<int, int>> rows;
    try {
        rows = ParseRowRange(text);
    } catch (const SheetError&) {
    }
    if (rows != expectedRows(text))
        __builtin_trap();
    if (rows) {
        const auto [first, last] = *rows;
        if (first < 1 || first > last || last > SheetLimits::MaxRows)
            __builtin_trap();
        if (ParseRowRange(QStringLiteral("%1:%2").arg(first).arg(last)) != *rows)
            __builtin_trap();
    }
    return 0;
}
