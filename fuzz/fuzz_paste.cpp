// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namelist.h"
#include "paste.h"
#include "plainalgorithms.h"
#include "quiethost.h"
#include "roster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Input: member names, one per line, then a NUL, then the clipboard text. The fast matcher must add
// exactly what the plain one adds, in the same order, and report the lines that it finds unnamed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QChar(0));
    if (split < 0)
        return 0;
    Roster roster;
    for (const QString& name : input.left(split).split(u'\n', Qt::SkipEmptyParts))
        AddIfAbsent(roster.lstMen(), name);
    const QString clipboard = input.mid(split + 1);
    QStringList expected;
    const QStringList unnamed = plainPaste(roster.lstMen().names(), expected, clipboard);
    const QStringList report =
        unnamed.isEmpty()
            ? QStringList{}
            : QStringList{UnnamedLinesMessage(unnamed.first(std::min(unnamed.size(), UnnamedShown)), unnamed.size())};

    QuietHost host;
    host.clipboard = clipboard;
    PasteParticipants(host, roster);
    if (roster.lstPlay().names() != expected || host.messages != report)
        __builtin_trap();
    return 0;
}
