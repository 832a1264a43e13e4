// Tavlo — draws the day's groupings of a competition.
#include "host.h"

TavloError::TavloError(const QString& description)
    : std::runtime_error(description.toStdString()), m_description(description)
{
}

void Host::raise(const QString& description)
{
    m_lastError = description;
    throw HostError(description);
}

WaitCursor::WaitCursor(Host& host) : m_host(host)
{
    m_host.SetWaitCursor(true);
}

WaitCursor::~WaitCursor()
{
    m_host.SetWaitCursor(false);
}
