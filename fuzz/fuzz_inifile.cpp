// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "inifile.h"

#include <cstddef>
#include <cstdint>

// Any settings file and any value (the bytes before the first NUL): the stored value reads back as
// itself, storing it again changes nothing, and the other sections read as before.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString value = QString::fromUtf8(nul < 0 ? QByteArray() : input.left(nul));
    const QByteArray text = nul < 0 ? input : input.mid(nul + 1);
    const QString section = QStringLiteral("Tavlo");
    const QString key = QStringLiteral("File");

    const std::optional<QString> other = IniFile::find(text, QStringLiteral("Other"), QStringLiteral("Path"));
    const QByteArray stored = IniFile::withValue(text, section, key, value);
    if (IniFile::find(stored, section, key) != std::optional<QString>(value))
        __builtin_trap();
    if (IniFile::withValue(stored, section, key, value) != stored)
        __builtin_trap();
    if (IniFile::find(stored, QStringLiteral("Other"), QStringLiteral("Path")) != other)
        __builtin_trap();
    // Only our one line changed: what differs in the old text lies within a single line.
    qsizetype prefix = 0;
    while (prefix < text.size() && prefix < stored.size() && text[prefix] == stored[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < text.size() - prefix && suffix < stored.size() - prefix &&
           text[text.size() - 1 - suffix] == stored[stored.size() - 1 - suffix])
        ++suffix;
    const QByteArray changed = text.mid(prefix, text.size() - prefix - suffix);
    if (changed.contains('\n') || changed.contains('\r'))
        __builtin_trap();
    return 0;
}
