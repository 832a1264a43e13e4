// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "host.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <deque>

// A scripted host for tests: prompts take queued answers and are recorded; a prompt with no answer
// queued fails the running test. Files are served from memory (bytes decoded like the real host)
// or, for paths not scripted, from the disk through the real text input.
class FakeHost : public Host
{
public:
    struct Prompt
    {
        enum Kind
        {
            Message,
            Input,
            Chooser,
            SaveChooser
        } kind;
        QString text;
        QString title;
        MsgIcon icon = MsgIcon::Information;
        MsgButtons buttons = MsgButtons::Ok;
    };

    ~FakeHost() override;

    // Answers queued for the next prompts of each kind.
    void queueMessageAnswer(MsgResult answer) { m_messageAnswers.push_back(answer); }
    void queueInput(const QString& text) { m_inputs.push_back(text); }
    // The next file chooser, to open or to save, returns path, or is cancelled.
    void queueChoice(const QString& path, bool cancelled = false) { m_choices.push_back({path, cancelled}); }
    // Random values returned by NextRandom(), in order; once used up, 0 is returned.
    void queueRandom(const QList<float>& values);

    const QList<Prompt>& prompts() const { return m_prompts; }
    // The message boxes among the prompts.
    const QList<Prompt>& messages() const { return m_messages; }
    void clearPrompts();

    QString clipboard;
    bool clipboardCleared = false;
    QHash<QString, QString> settings; // key "app/section/key"
    // When set, reading or storing a setting raises this text and changes nothing.
    QString settingsReadError;
    QString settingsSaveError;
    QString programFolder;
    int waitCursorOn = 0;    // SetWaitCursor(true) calls not yet undone
    int waitCursorShown = 0; // how often it was switched on
    int randomizeCount = 0;
    quint64 randomSeed = 0;
    int randomDraws = 0;
    int openFiles() const { return int(m_files.size()); }

    MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title = {}) override;
    QString InputBox(const QString& prompt, const QString& title) override;
    QString ClipboardGetText() override { return clipboard; }
    void ClipboardClear() override;
    void ClipboardSetText(const QString& text) override { clipboard = text; }
    QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def) override;
    void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) override;
    QString ChooseFileToOpen(const QString& filter, int filterIndex, int flags, const QString& initialName) override;
    // Recorded with the proposed path as its text and the filter as its title.
    QString ChooseFileToSave(const QString& filter, const QString& proposedPath) override;
    void SetWaitCursor(bool on) override;
    QString ProgramFolder() override { return programFolder; }
    void Randomize() override { ++randomizeCount; }
    // The seed is the one set in randomSeed; the values still come from the queue.
    void RandomizeFrom(quint64 seed) override;
    quint64 RandomSeed() const override { return randomSeed; }
    float NextRandom() override;
    FileHandle OpenForInput(const QString& path) override;
    QString ReadLine(FileHandle handle) override;
    bool AtEnd(FileHandle handle) override;
    void Close(FileHandle handle) override;

    // Files the fake serves by path; a path mapped to an error raises it on opening.
    QHash<QString, QByteArray> files;
    QHash<QString, QString> openErrors;
    // Raise a read failure after this many lines of the next opened file (-1: never).
    int failAfterLines = -1;
    // That failure is std::bad_alloc instead of a HostError.
    bool failOutOfMemory = false;

private:
    struct OpenFile;
    QList<Prompt> m_prompts;
    QList<Prompt> m_messages;
    std::deque<MsgResult> m_messageAnswers;
    std::deque<QString> m_inputs;
    std::deque<std::pair<QString, bool>> m_choices;
    std::deque<float> m_randoms;
    QHash<FileHandle, OpenFile*> m_files;
    FileHandle m_nextHandle = 1;
};
