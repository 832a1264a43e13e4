// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "seatserver.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class SeatSnapshot;

// The seat page of one window, on or off: the server, the URLs phones open, and how many loaded
// the page in the last minute. The window says what to serve; the room view shows the code.
class SeatBroadcast final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SeatBroadcast)

public:
    using Source = std::function<std::shared_ptr<const SeatSnapshot>()>;

    // source gives what to serve, asked at the start and at each refresh().
    SeatBroadcast(Source source, QObject* parent);
    ~SeatBroadcast() override;

    // The port tried first (0: any free one).
    void setPort(quint16 port) { m_port = port; }
    // Where the machine's network addresses come from; the interfaces' own by default.
    void setAddresses(std::function<QStringList()> addresses) { m_addresses = std::move(addresses); }
    bool isOn() const { return m_server.isRunning(); }
    // Starts when off, stops when on; a start that fails says why through failed().
    void toggle();
    void stop();
    // Serves what the source gives now; nothing when off.
    void refresh();

    // The URL for phones: the first network address's, or the loopback one when there is none.
    QString url() const;
    // Every URL served, the network ones first and the loopback one last.
    QStringList urls() const;
    // No network address: only this computer can open the page.
    bool onlyThisComputer() const { return isOn() && m_network.isEmpty(); }
    int visitorCount() const { return m_visitors; }
    // The line the result window shows while the page is served.
    QString statusText() const;
    const SeatServer& server() const { return m_server; }

Q_SIGNALS:
    // Turned on or off, or the count of phones changed.
    void changed();
    void failed(const QString& message);

private:
    void countVisitors();

    Source m_source;
    std::function<QStringList()> m_addresses;
    SeatServer m_server;
    quint16 m_port = SeatServer::DefaultPort;
    QStringList m_network;
    QString m_loopback;
    int m_visitors = 0;
    QTimer* m_timer;
};
