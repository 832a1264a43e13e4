// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

// Answers the modal window that a call opens, from the event loop that call runs, so that a test can
// drive the real windows. The first modal window that match accepts goes to act and is closed
// afterwards if act left it open. A wrong modal window that stays up waitMs is closed, so that a call
// waiting on it returns and the test fails instead of hanging the run.
class ModalWatch
{
public:
    // wanted names the window in the failure message.
    ModalWatch(QString wanted, std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act,
               int waitMs = 5000);
    ~ModalWatch() = default;
    Q_DISABLE_COPY_MOVE(ModalWatch)

    // Waits up to waitMs more for the window, for a call that opens it only after it returned (a key's
    // delayed click). True when it came and was answered.
    bool wait();
    bool came() const { return m_came; }
    // Why the window did not come, for the test's failure message.
    QString failure() const;

private:
    void poll();

    QString m_wanted;
    std::function<bool(QWidget*)> m_match;
    std::function<void(QWidget*)> m_act;
    int m_waitMs;
    QTimer m_timer;
    QPointer<QWidget> m_stray;
    QElapsedTimer m_strayFor;
    QString m_closedInstead;
    bool m_came = false;
};

// Watches for a modal Window named name (of any name when empty) while the call that opens it runs;
// act sees the window.
template <typename Window = QDialog>
ModalWatch watchModal(const QString& name, std::type_identity_t<std::function<void(Window*)>> act, int waitMs = 5000)
{
    return ModalWatch(
        name.isEmpty() ? QString::fromLatin1(Window::staticMetaObject.className()) : name,
        [name](QWidget* window) {
            return qobject_cast<Window*>(window) && (name.isEmpty() || window->objectName() == name);
        },
        [act = std::move(act)](QWidget* window) { act(static_cast<Window*>(window)); }, waitMs);
}

// Runs trigger, which is expected to open a modal Window named name (of any name when empty), perhaps
// only after a key's delayed click; act sees the window, which is closed afterwards if act left it
// open. True when the window came within waitMs; false with a warning saying what was awaited.
template <typename Window = QDialog>
bool withModal(const QString& name, const std::function<void()>& trigger,
               const std::type_identity_t<std::function<void(Window*)>>& act, int waitMs = 5000)
{
    ModalWatch watch = watchModal<Window>(name, act, waitMs);
    trigger();
    const bool came = watch.wait();
    if (!came)
        qWarning("%s", qPrintable(watch.failure()));
    return came;
}
