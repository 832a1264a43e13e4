// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "separator.h"

#include <cstddef>
#include <cstdint>

// Any text: the result is one of the four candidates or empty, and it occurs in the first 500 units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString sep = GetSepStr_(text);
    if (sep.isEmpty())
        return 0;
    if (sep.size() != 1 || !QStringLiteral(", :\t").contains(sep) || !text.left(500).contains(sep))
        __builtin_trap();
    return 0;
}
