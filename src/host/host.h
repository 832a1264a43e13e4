// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// A failure of outside input, carrying the wording that the user is shown.
class TavloError : public std::runtime_error
{
public:
    explicit TavloError(const QString& description);
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// An error raised by a host service.
class HostError : public TavloError
{
public:
    using TavloError::TavloError;
};

enum class MsgIcon
{
    Stop,
    Question,
    Information
};
enum class MsgButtons
{
    Ok,
    OkCancel
};
enum class MsgResult
{
    Ok,
    Cancel
};

using FileHandle = int;

// The services the program takes from the desktop it runs on.
class Host
{
public:
    virtual ~Host() = default;

    // Modal message box; an empty title shows the program's title "Tavlo".
    virtual MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title = {}) = 0;
    // Modal one-line prompt; empty text when cancelled or nothing was typed.
    virtual QString InputBox(const QString& prompt, const QString& title) = 0;
    // The clipboard's plain text, empty when it holds none; raises HostError when it cannot be read in time.
    virtual QString ClipboardGetText() = 0;
    // Empties the clipboard.
    virtual void ClipboardClear() = 0;
    // Replaces the clipboard's content by the text.
    virtual void ClipboardSetText(const QString& text) = 0;
    // A per-user text value that survives restarts, or def when none is stored; raises HostError when
    // the store cannot be read.
    virtual QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def) = 0;
    // Stores a per-user text value; raises HostError, naming the store and the reason, when it cannot.
    virtual void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) = 0;
    // File-open chooser; filter is "description|pattern|..."; raises HostError on cancel.
    virtual QString ChooseFileToOpen(const QString& filter, int filterIndex, int flags, const QString& initialName) = 0;
    // File-save chooser opened on proposedPath; filter as above; empty when cancelled. It never asks
    // about overwriting: the caller does.
    virtual QString ChooseFileToSave(const QString& filter, const QString& proposedPath) = 0;
    // Shows the wait cursor for the whole program, or restores the normal one.
    virtual void SetWaitCursor(bool on) = 0;
    // The folder that holds the program file.
    virtual QString ProgramFolder() = 0;
    // Reseeds the random source with 64 bits from the system's random source.
    virtual void Randomize() = 0;
    // Reseeds the random source with a kept seed, so that a kept draw's values come again.
    virtual void RandomizeFrom(quint64 seed) = 0;
    // The seed of the latest reseeding.
    virtual quint64 RandomSeed() const = 0;
    // The next random value r, 0 <= r < 1.
    virtual float NextRandom() = 0;
    // Opens a member file for line input; raises HostError when it cannot be read.
    virtual FileHandle OpenForInput(const QString& path) = 0;
    // The next line, without its terminator (CR LF, CR or LF); raises HostError on a read failure.
    virtual QString ReadLine(FileHandle handle) = 0;
    // True when no line is left.
    virtual bool AtEnd(FileHandle handle) = 0;
    // Releases the file.
    virtual void Close(FileHandle handle) = 0;
    // The wording of the last error a service raised.
    QString ErrorDescription() const { return m_lastError; }

protected:
    // Remembers the description and throws it as a HostError.
    [[noreturn]] void raise(const QString& description);

private:
    QString m_lastError;
};

// Shows an error the one way every error box looks: stop icon, OK, title "エラー".
void ShowError(Host& host, const QString& text);
// Runs action; a TavloError it raises is shown with ShowError. False when one was.
bool ShowingErrors(Host& host, const std::function<void()>& action);

// Flags of the file-open chooser.
namespace ChooserFlags {
constexpr int HideReadOnly = 0x4;
constexpr int FileMustExist = 0x1000;
} // namespace ChooserFlags

// Shows the wait cursor for the lifetime of the guard, also when an exception leaves the scope.
class WaitCursor
{
public:
    explicit WaitCursor(Host& host);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Host& m_host;
};
