// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "memberfile.h"
#include "namecleaner.h"
#include "namelist.h"
#include "quiethost.h"
#include "textinput.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir* folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

// The bytes of a member file through the real text input: the reader never fails on content. A
// binary file is refused and changes nothing; otherwise what it leaves is a sorted list of names, one
// a person, each already clean (no control character, composed), not blank and at most 256 long.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("members.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    bool binary = false;
    try {
        TextInput::decodeText(bytes, path);
    } catch (const HostError&) {
        binary = true;
    }
    QuietHost host;
    NameList members(NameList::Order::Sorted);
    const QString earlier = QStringLiteral("前からいた人");
    members.append(earlier);
    ReadMemberFile(host, members, path);
    if (binary) {
        if (host.messages.size() != 1 || members.count() != 1 || members.at(0) != earlier)
            __builtin_trap();
        return 0;
    }
    // The full list's message and the one about skipped long lines are the only ones.
    if (host.messages.size() > (members.count() == NameList::MaxCount ? 2 : 1))
        __builtin_trap();
    QStringList sorted;
    QSet<QString> persons;
    for (int i = 0; i < members.count(); ++i) {
        const QString& name = members.at(i);
        if (IsBlankName(name) || name.size() > MaxNameLength || CleanName(name) != name)
            __builtin_trap();
        // Each person once, whatever spaces the file wrote.
        if (persons.contains(PersonKey(name)))
            __builtin_trap();
        persons.insert(PersonKey(name));
        sorted.append(name);
    }
    if (members.hasReadings())
        return 0; // ordered by the readings, not by the names

    NameList again(NameList::Order::Sorted);
    again.appendAll(sorted);
    if (again.names() != sorted || QSet<QString>(sorted.begin(), sorted.end()).size() != sorted.size())
        __builtin_trap();
    return 0;
}
