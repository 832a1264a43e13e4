// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "modalwatch.h"

#include <QApplication>
#include <QDialog>

#include <utility>

namespace {

void closeWindow(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

QString describe(const QWidget* window)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(window->metaObject()->className()), window->objectName());
}

} // namespace

ModalWatch::ModalWatch(QString wanted, std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act,
                       int waitMs)
    : m_wanted(std::move(wanted)), m_match(std::move(match)), m_act(std::move(act)), m_waitMs(waitMs)
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

void ModalWatch::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && m_match(modal)) {
        m_timer.stop();
        m_came = true;
        const QPointer<QWidget> window(modal);
        m_act(modal);
        if (window && window->isVisible())
            closeWindow(window);
        return;
    }
    if (modal != m_stray) {
        m_stray = modal;
        m_strayFor.start();
    } else if (modal && m_strayFor.elapsed() >= m_waitMs) {
        m_closedInstead = describe(modal);
        m_stray = nullptr;
        closeWindow(modal);
    }
}

bool ModalWatch::wait()
{
    QElapsedTimer waited;
    waited.start();
    while (!m_came && waited.elapsed() < m_waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_timer.stop();
    return m_came;
}

QString ModalWatch::failure() const
{
    if (m_came)
        return {};
    QString text = QStringLiteral("no modal window %1 came within %2 ms").arg(m_wanted).arg(m_waitMs);
    if (!m_closedInstead.isEmpty())
        text += QStringLiteral("; %1 was open instead and was closed").arg(m_closedInstead);
    return text;
}
