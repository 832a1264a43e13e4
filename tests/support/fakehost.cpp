// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fakehost.h"

#include "textinput.h"

#include <QTest>

#include <new>

// Answers the Host calls from queues, counters and tables that a test fills beforehand. A prompt
// is recorded first and then takes the front answer of its queue; with none left it marks the test
// failed, yet still returns or raises something so that the calling code can go on. An opened file
// becomes an OpenFile stored under a new handle and owned by the map until Close() or the
// destructor deletes it.
struct FakeHost::OpenFile
{
    TextInput input;
    int linesLeftBeforeFailure;
    bool outOfMemory;
};

FakeHost::~FakeHost()
{
    qDeleteAll(m_files);
}

void FakeHost::queueRandom(const QList<float>& values)
{
    m_randoms.insert(m_randoms.end(), values.begin(), values.end());
}

void FakeHost::clearPrompts()
{
    // Forgets only what was recorded; queued answers stay.
    m_prompts.clear();
    m_messages.clear();
}

MsgResult FakeHost::MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    m_prompts.append({Prompt::Message, text, title.isEmpty() ? QStringLiteral("Tavlo") : title, icon, buttons});
    m_messages.append(m_prompts.constLast());
    // Answered without touching the queue, so a queued answer waits for the next box that offers a
    // choice.
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    if (m_messageAnswers.empty()) {
        // qFail() records the failure but does not leave the function, so a result is still
        // needed.
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__, __LINE__);
        return MsgResult::Cancel;
    }
    const MsgResult answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

QString FakeHost::InputBox(const QString& prompt, const QString& title)
{
    m_prompts.append({Prompt::Input, prompt, title});
    if (m_inputs.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected input box: ") + prompt), __FILE__, __LINE__);
        return {};
    }
    QString answer = m_inputs.front();
    m_inputs.pop_front();
    return answer;
}

void FakeHost::ClipboardClear()
{
    clipboard.clear();
    clipboardCleared = true;
}

QString FakeHost::GetSetting(const QString& app, const QString& section, const QString& key, const QString& def)
{
    if (!settingsReadError.isEmpty())
        raise(settingsReadError);
    return settings.value(app + u'/' + section + u'/' + key, def);
}

void FakeHost::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!settingsSaveError.isEmpty())
        raise(settingsSaveError);
    settings.insert(app + u'/' + section + u'/' + key, value);
}

QString FakeHost::ChooseFileToOpen(const QString& filter, int, int, const QString& initialName)
{
    m_prompts.append({Prompt::Chooser, initialName, filter});
    if (m_choices.empty()) {
        QTest::qFail("unexpected file chooser", __FILE__, __LINE__);
        // Has to leave the method, since front() needs a queue that is not empty.
        raise(QStringLiteral("キャンセルされました。"));
    }
    const auto [path, cancelled] = m_choices.front();
    m_choices.pop_front();
    if (cancelled)
        raise(QStringLiteral("キャンセルされました。"));
    return path;
}

QString FakeHost::ChooseFileToSave(const QString& filter, const QString& proposedPath)
{
    m_prompts.append({Prompt::SaveChooser, proposedPath, filter});
    if (m_choices.empty()) {
        QTest::qFail("unexpected save chooser", __FILE__, __LINE__);
        return {};
    }
    const auto [path, cancelled] = m_choices.front();
    m_choices.pop_front();
    // Cancelling gives an empty path here, whereas ChooseFileToOpen() raises an error.
    return cancelled ? QString() : path;
}

void FakeHost::SetWaitCursor(bool on)
{
    if (on) {
        ++waitCursorOn;
        ++waitCursorShown;
    } else if (waitCursorOn > 0) {
        // A surplus call to switch off does not take the count below 0.
        --waitCursorOn;
    }
}

void FakeHost::RandomizeFrom(quint64 seed)
{
    ++randomizeCount;
    randomSeed = seed;
}

float FakeHost::NextRandom()
{
    ++randomDraws;
    if (m_randoms.empty())
        return 0.0f;
    const float value = m_randoms.front();
    m_randoms.pop_front();
    return value;
}

FileHandle FakeHost::OpenForInput(const QString& path)
{
    if (openErrors.contains(path))
        raise(openErrors.value(path));
    QString text;
    try {
        text = TextInput::decodeText(files.contains(path) ? files.value(path) : TextInput::readFile(path), path);
    } catch (const HostError& e) {
        raise(e.description());
    }
    const FileHandle handle = m_nextHandle++;
    // The failure settings go to this file alone and are then reset. An open that fails before
    // this point leaves them for the next one.
    m_files.insert(handle, new OpenFile{TextInput(std::move(text)), failAfterLines, failOutOfMemory});
    failAfterLines = -1;
    failOutOfMemory = false;
    return handle;
}

QString FakeHost::ReadLine(FileHandle handle)
{
    OpenFile* file = m_files.value(handle);
    if (!file)
        raise(QStringLiteral("ファイルが開かれていません。"));
    // With failAfterLines at 2, two reads succeed and the third fails, as do all later ones,
    // because the count stays at 0. At -1 it does not reach 0.
    if (file->linesLeftBeforeFailure == 0 && file->outOfMemory)
        throw std::bad_alloc();
    if (file->linesLeftBeforeFailure == 0)
        raise(QStringLiteral("ファイルの読み込みに失敗しました。"));
    if (file->linesLeftBeforeFailure > 0)
        --file->linesLeftBeforeFailure;
    return file->input.readLine();
}

bool FakeHost::AtEnd(FileHandle handle)
{
    OpenFile* file = m_files.value(handle);
    // An unknown or closed handle counts as at its end, which stops a reading loop, while
    // ReadLine() raises for it.
    return !file || file->input.atEnd();
}

void FakeHost::Close(FileHandle handle)
{
    // take() gives null for an unknown handle, and deleting null does nothing.
    delete m_files.take(handle);
}
