// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class SeatSnapshot;

// The seat page's web server: read-only, on one port of every address of the machine, under a path
// with a random token, answering from a thread of its own out of the snapshot last published. The
// bounds below hold whatever the network sends. Not copyable; stopping (or destroying) it closes
// every connection.
class SeatServer
{
public:
    // The port tried first, and how many after it when it is taken.
    static constexpr quint16 DefaultPort = 8631;
    static constexpr int PortsTried = 20;
    static constexpr unsigned MaxConnections = 64;
    // A phone's browser opens six at most.
    static constexpr unsigned ConnectionsPerAddress = 8;
    static constexpr int RequestsPerSecond = 20;
    // A connection gets this long for each request, from its opening or the previous request's
    // start: an idle or dribbling client is dropped.
    static constexpr int RequestSeconds = 10;
    // The request line and the headers, together.
    static constexpr qsizetype MaxRequestBytes = 8192;
    // The phones counted are those that loaded the page within this many seconds.
    static constexpr int VisitorSeconds = 60;

    SeatServer();
    ~SeatServer();
    SeatServer(const SeatServer&) = delete;
    SeatServer& operator=(const SeatServer&) = delete;

    // Starts serving first on port, or the next free one of PortsTried; port 0 takes any free port.
    // Throws TavloError with the reason when no port can be had.
    void start(quint16 port, std::shared_ptr<const SeatSnapshot> first);
    // Closes every connection and the port; nothing when not running.
    void stop();
    bool isRunning() const;

    // The port listened on, 0 when not running.
    quint16 port() const;
    // The 32 hex digits (128 random bits) in the page's path, new at each start.
    QString token() const;
    // "/s/<token>/": the page's path on every address.
    QString path() const;

    // Replaces what the server answers from; the next request sees it, and open pages follow.
    void publish(std::shared_ptr<const SeatSnapshot> snapshot);
    // How many addresses loaded the page within the last VisitorSeconds.
    int visitorCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
