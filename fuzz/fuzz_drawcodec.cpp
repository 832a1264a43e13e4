// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "drawcodec.h"
#include "namecleaner.h"

#include <cstddef>
#include <cstdint>

namespace {

// A text as every list keeps names: cleaned, nothing that could add a column or a row, not too long,
// something that shows.
bool isClean(const QString& text)
{
    if (text.isEmpty())
        return true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return false;
    }
    return text.size() <= MaxNameLength && CleanName(text) == text && !IsBlankName(text);
}

} // namespace

// Any bytes as a kept group table: refused, or read back into a table of clean texts, whose non-empty
// places the visitor sees in the same order, and which encodes to a blob that reads back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray blob(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes as a version's change from a later table: refused, or a table whose change from
    // that one leads back to it.
    static const GroupTable newer = {{QStringLiteral("1"), {QStringLiteral("a"), QStringLiteral("b"), {}, {}}},
                                     {QStringLiteral("2"), {QStringLiteral("c"), {}, QStringLiteral("d")}}};
    const std::optional<GroupTable> older = ApplyChange(blob, newer);
    if (older && ApplyChange(EncodeChange(*older, newer), newer) != older)
        __builtin_trap();
    if (older.has_value() && !ChangedRows(blob))
        __builtin_trap();
    int emptied = -1;
    const std::optional<GroupTable> groups = DecodeGroups(blob, &emptied);
    QStringList visited;
    const bool whole = VisitPlaces(blob, [&](QStringView name) {
        visited.append(name.toString());
        return true;
    });
    if (whole != groups.has_value())
        __builtin_trap();
    if (!groups)
        return 0;
    if (emptied < 0)
        __builtin_trap();
    QStringList places;
    for (const GroupRow& row : *groups) {
        if (row.places.size() < 3 || row.places.size() > 4 || !isClean(row.number))
            __builtin_trap();
        for (const QString& place : row.places) {
            if (place.contains(QChar(u'\0')) || !isClean(place))
                __builtin_trap();
            if (!place.isEmpty())
                places.append(place);
        }
    }
    if (places != visited)
        __builtin_trap();
    for (const QString& name : visited) {
        if (KeptName(name) != name)
            __builtin_trap();
    }
    const QByteArray again = EncodeGroups(*groups);
    int emptiedAgain = -1;
    const std::optional<GroupTable> back = DecodeGroups(again, &emptiedAgain);
    if (!back || *back != *groups || emptiedAgain != 0)
        __builtin_trap();
    return 0;
}
