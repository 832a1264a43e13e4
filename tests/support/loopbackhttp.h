// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>

#include <memory>

// A bare HTTP/1.1 client for the seat server's tests and benchmarks: it talks only to 127.0.0.1, and
// may speak from any address of the loopback range, so that a test can play many phones.
struct HttpReply
{
    int status = 0;                        // 0: the server closed or sent nothing in time
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // The server keeps the connection for the next request.
    bool keepsConnection() const { return status != 0 && headers.value("connection").toLower() != "close"; }
};

class LoopbackClient
{
public:
    // Connects to 127.0.0.1:port from source (an address of 127.0.0.0/8).
    explicit LoopbackClient(quint16 port, const QByteArray& source = "127.0.0.1");
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool isConnected() const { return m_fd >= 0; }
    // Sends bytes as they are; false when the connection is gone.
    bool send(const QByteArray& bytes);
    // Tells the server nothing more will come.
    void finishSending();
    // Reads one response (its body by Content-Length; none for HEAD, 304 or a body-less status).
    HttpReply read(int timeoutMs = 5000, bool head = false);
    // A GET (or another method) of target on this connection, kept open.
    HttpReply request(const QByteArray& target, const QByteArray& method = "GET", const QByteArray& headers = {});
    // True when the server closes the connection within timeoutMs; what it sent before is dropped.
    bool closedWithin(int timeoutMs);

private:
    int m_fd = -1;
    QByteArray m_pending;
};

// A phone that polls as a browser does: on the connection it has while the server keeps it, on a
// new one after the server closed it.
class LoopbackPhone
{
public:
    LoopbackPhone(quint16 port, const QByteArray& source) : m_port(port), m_source(source) {}
    HttpReply request(const QByteArray& target, const QByteArray& headers = {});

private:
    quint16 m_port;
    QByteArray m_source;
    std::unique_ptr<LoopbackClient> m_client;
};

// One request on a connection of its own.
HttpReply HttpGet(quint16 port, const QByteArray& target, const QByteArray& source = "127.0.0.1",
                  const QByteArray& method = "GET", const QByteArray& headers = {});
// The n-th address of 127.0.0.0/8 after 127.0.0.1, for a test that plays many phones.
QByteArray LoopbackSource(int n);
