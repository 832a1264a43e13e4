// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "loopbackhttp.h"

#include <QElapsedTimer>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

LoopbackClient::LoopbackClient(quint16 port, const QByteArray& source)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.constData(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

LoopbackClient::~LoopbackClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LoopbackClient::send(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return m_fd >= 0;
}

void LoopbackClient::finishSending()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}

HttpReply LoopbackClient::read(int timeoutMs, bool head)
{
    HttpReply reply;
    QElapsedTimer clock;
    clock.start();
    qsizetype headerEnd = -1;
    qsizetype bodyLength = -1;
    while (m_fd >= 0) {
        if (headerEnd < 0 && (headerEnd = m_pending.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = m_pending.left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            reply.status = first.value(1).toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                if (colon > 0)
                    reply.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                         lines.at(i).mid(colon + 1).trimmed());
            }
            const bool bodiless = head || reply.status == 304 || reply.status == 204 || reply.status < 200;
            bodyLength = bodiless ? 0 : reply.headers.value("content-length", "0").toLongLong();
            headerEnd += 4;
        }
        if (headerEnd >= 0 && m_pending.size() >= headerEnd + bodyLength) {
            reply.body = m_pending.mid(headerEnd, bodyLength);
            m_pending.remove(0, headerEnd + bodyLength);
            return reply;
        }
        const int left = timeoutMs - int(clock.elapsed());
        pollfd wait{m_fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, left) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        m_pending.append(buffer, n);
    }
    return HttpReply{};
}

HttpReply LoopbackClient::request(const QByteArray& target, const QByteArray& method, const QByteArray& headers)
{
    if (!send(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n"))
        return {};
    return read(5000, method == "HEAD");
}

bool LoopbackClient::closedWithin(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_fd >= 0) {
        const int left = timeoutMs - int(clock.elapsed());
        pollfd wait{m_fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, left) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return true;
        if (n < 0)
            return false;
    }
    return true;
}

HttpReply LoopbackPhone::request(const QByteArray& target, const QByteArray& headers)
{
    if (!m_client)
        m_client = std::make_unique<LoopbackClient>(m_port, m_source);
    HttpReply reply = m_client->request(target, "GET", headers);
    if (!reply.keepsConnection())
        m_client.reset();
    return reply;
}

HttpReply HttpGet(quint16 port, const QByteArray& target, const QByteArray& source, const QByteArray& method,
                  const QByteArray& headers)
{
    LoopbackClient client(port, source);
    return client.request(target, method, headers + "Connection: close\r\n");
}

QByteArray LoopbackSource(int n)
{
    return "127.0." + QByteArray::number(1 + n / 250) + '.' + QByteArray::number(1 + n % 250);
}
