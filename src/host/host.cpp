// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "host.h"

// Carries a failure from a host service to the user: raise keeps the description for
// ErrorDescription and throws it, and ShowingErrors turns a TavloError into an error box and a
// false result.
TavloError::TavloError(const QString& description)
    : std::runtime_error(description.toStdString()), m_description(description)
{
}

void Host::raise(const QString& description)
{
    m_lastError = description;
    throw HostError(description);
}

void ShowError(Host& host, const QString& text)
{
    host.MessageBox(text, MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("エラー"));
}

bool ShowingErrors(Host& host, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const TavloError& e) {
        // HostError derives from TavloError and lands here too; other exception types pass on to
        // the caller.
        ShowError(host, e.description());
        return false;
    }
}

WaitCursor::WaitCursor(Host& host) : m_host(host)
{
    m_host.SetWaitCursor(true);
}

WaitCursor::~WaitCursor()
{
    m_host.SetWaitCursor(false);
}
