// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "drawcodec.h"

#include <cstddef>
#include <cstdint>

// Any bytes as a kept group table: refused, or read back into a table that encodes to the very same
// bytes, whose non-empty places the visitor sees in the same order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray blob(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<GroupTable> groups = DecodeGroups(blob);
    QStringList visited;
    const bool whole = VisitPlaces(blob, [&](QStringView name) {
        visited.append(name.toString());
        return true;
    });
    if (whole != groups.has_value())
        __builtin_trap();
    if (!groups)
        return 0;
    if (EncodeGroups(*groups) != blob)
        __builtin_trap();
    QStringList places;
    for (const GroupRow& row : *groups) {
        if (row.places.size() < 3 || row.places.size() > 4)
            __builtin_trap();
        for (const QString& place : row.places) {
            if (place.contains(QChar(u'\0')))
                __builtin_trap();
            if (!place.isEmpty())
                places.append(place);
        }
    }
    if (places != visited)
        __builtin_trap();
    return 0;
}
