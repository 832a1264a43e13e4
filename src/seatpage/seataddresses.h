// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Where phones find the seat page: one URL for each network address of the machine, and the
// loopback one for this computer itself.
struct SeatUrls
{
    QStringList network; // best first: IPv4, then global IPv6
    QString loopback;    // http://127.0.0.1:port/path
};

// The addresses of the machine's interfaces that are up, as text: IPv4 ones first, then IPv6 ones
// that are neither link-local nor loopback.
QStringList MachineAddresses();
// The URLs of path on port, for the addresses given.
SeatUrls SeatUrlsFor(const QStringList& addresses, quint16 port, const QString& path);
