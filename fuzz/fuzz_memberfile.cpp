// Tavlo — draws the day's groupings of a competition.
#include "memberfile.h"
#include "namelist.h"
#include "qthost.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// The real host, with message boxes counted instead of shown.
class QuietHost : public QtHost
{
public:
    int messages = 0;
    MsgResult MessageBox(const QString&, MsgIcon, MsgButtons, const QString&) override
    {
        ++messages;
        return MsgResult::Ok;
    }
};

QTemporaryDir* folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

// The bytes of a member file through the real text input: the reader never fails on content, and
// what it leaves is a sorted list of distinct, non-empty names, each a prefix of some line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("members.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QuietHost host;
    NameList members(NameList::Order::Sorted);
    members.append(QStringLiteral("前からいた人"));
    ReadMemberFile(host, members, path);
    // The only message a readable file can cause is the full list's.
    if (host.messages != 0 && members.count() != NameList::MaxCount)
        __builtin_trap();
    const QString text =
        TextInput::decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList sorted;
    for (int i = 0; i < members.count(); ++i) {
        const QString& name = members.at(i);
        if (name.isEmpty() || name.contains(u'\r') || name.contains(u'\n') || !text.contains(name))
            __builtin_trap();
        sorted.append(name);
    }
    NameList again(NameList::Order::Sorted);
    again.appendAll(sorted);
    if (again.names() != sorted || QSet<QString>(sorted.begin(), sorted.end()).size() != sorted.size())
        __builtin_trap();
    return 0;
}
