// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "celladdress.h"

#include "sheeterror.h"

#include <algorithm>

namespace {

// Converts A1-style address text into 1-based row and column numbers, and a column number back
// into letters. The two readers advance a shared position: readCell takes the letters and leaves
// the digits to readRow. They report failure by returning false, and the public parsers turn that
// into a SheetError here, quoting the whole address.
[[noreturn]] void badAddress(const QString& address)
{
    throw SheetError(QStringLiteral("セル範囲の指定が正しくありません: %1").arg(address));
}

// Reads an optional "$" and digits from pos: a row number.
bool readRow(const QString& text, qsizetype& pos, int& row)
{
    if (pos < text.size() && text.at(pos) == u'$')
        ++pos;
    qint64 number = 0;
    qsizetype digits = 0;
    while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        number = number * 10 + (text.at(pos).unicode() - u'0');
        // Checked after each digit, so number is at most MaxRows before the next multiplication
        // and a long run of digits cannot overflow.
        if (number > SheetLimits::MaxRows)
            return false;
        ++pos;
        ++digits;
    }
    if (digits == 0 || number < 1)
        return false;
    row = int(number);
    return true;
}

// Reads an optional "$", then letters, then a row number, from pos; both parts must be present.
// Letters are taken case-insensitively like the spreadsheet does.
bool readCell(const QString& text, qsizetype& pos, int& row, int& column)
{
    if (pos < text.size() && text.at(pos) == u'$')
        ++pos;
    int col = 0;
    qsizetype letters = 0;
    while (pos < text.size()) {
        const char16_t c = text.at(pos).unicode();
        int digit;
        if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 1;
        else
            break;
        // Letters count as digits 1 to 26 with no zero: "AB" gives 1 * 26 + 2 = 28.
        col = col * 26 + digit;
        if (col > SheetLimits::MaxColumns)
            return false;
        ++pos;
        ++letters;
    }
    if (letters == 0 || !readRow(text, pos, row))
        return false;
    column = col;
    return true;
}

} // namespace

CellRect ParseCellRange(const QString& address)
{
    qsizetype pos = 0;
    int row1 = 0, col1 = 0;
    if (!readCell(address, pos, row1, col1))
        badAddress(address);
    int row2 = row1, col2 = col1;
    if (pos < address.size()) {
        if (address.at(pos) != u':')
            badAddress(address);
        ++pos;
        // The second cell must end the text, so "B5:I11x" is refused.
        if (!readCell(address, pos, row2, col2) || pos != address.size())
            badAddress(address);
    }
    // The corners may come in either order: "I11:B5" gives rows 5 to 11 and columns 2 to 9, as
    // "B5:I11" does.
    return CellRect{std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

std::pair<int, int> ParseRowRange(const QString& address)
{
    qsizetype pos = 0;
    int first = 0;
    if (!readRow(address, pos, first))
        badAddress(address);
    int last = first;
    if (pos < address.size()) {
        if (address.at(pos) != u':')
            badAddress(address);
        ++pos;
        if (!readRow(address, pos, last) || pos != address.size())
            badAddress(address);
    }
    return {std::min(first, last), std::max(first, last)};
}

QString ColumnName(int column)
{
    QString name;
    while (column > 0) {
        // Subtracting 1 makes up for the missing zero digit: 28 gives 27 % 26 = 1, "B", then 27 /
        // 26 = 1, "A", so "AB". Zero or less gives an empty name.
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}
