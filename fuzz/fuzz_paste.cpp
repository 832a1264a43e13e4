// Tavlo — draws the day's groupings of a competition.
#include "namelist.h"
#include "paste.h"
#include "plainalgorithms.h"
#include "roster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// A host that only has a clipboard.
class ClipboardHost : public Host
{
public:
    QString text;
    QStringList messages;
    MsgResult MessageBox(const QString& message, MsgIcon, MsgButtons, const QString&) override
    {
        messages.append(message);
        return MsgResult::Ok;
    }
    QString InputBox(const QString&, const QString&) override { return {}; }
    QString ClipboardGetText() override { return text; }
    void ClipboardClear() override {}
    void ClipboardSetText(const QString&) override {}
    QString GetSetting(const QString&, const QString&, const QString&, const QString& def) override { return def; }
    void SaveSetting(const QString&, const QString&, const QString&, const QString&) override {}
    QString ChooseFileToOpen(const QString&, int, int, const QString&) override { return {}; }
    QString ChooseFileToSave(const QString&, const QString&) override { return {}; }
    void SetWaitCursor(bool) override {}
    QString ProgramFolder() override { return {}; }
    void Randomize() override {}
    float NextRandom() override { return 0; }
    FileHandle OpenForInput(const QString&) override { return 0; }
    QString ReadLine(FileHandle) override { return {}; }
    bool AtEnd(FileHandle) override { return true; }
    void Close(FileHandle) override {}
};

} // namespace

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

    ClipboardHost host;
    host.text = clipboard;
    PasteParticipants(host, roster);
    if (roster.lstPlay().names() != expected || host.messages != report)
        __builtin_trap();
    return 0;
}
