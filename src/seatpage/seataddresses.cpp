// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seataddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>

QStringList MachineAddresses()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owned(list, &::freeifaddrs);
    QStringList v4;
    QStringList v6;
    QStringList linkLocal;
    for (const ifaddrs* at = list; at; at = at->ifa_next) {
        if (!at->ifa_addr || !(at->ifa_flags & IFF_UP) || (at->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (at->ifa_addr->sa_family == AF_INET) {
            const in_addr& address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr)->sin_addr;
            if (!::inet_ntop(AF_INET, &address, text, sizeof text))
                continue;
            // 169.254/16: an address the machine gave itself, reachable only on a cable without a router.
            ((ntohl(address.s_addr) >> 16) == 0xA9FE ? linkLocal : v4).append(QString::fromLatin1(text));
        } else if (at->ifa_addr->sa_family == AF_INET6) {
            const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(at->ifa_addr)->sin6_addr;
            // A link-local address needs the interface's name in the URL, which no phone would type.
            if (IN6_IS_ADDR_LINKLOCAL(&address) || IN6_IS_ADDR_LOOPBACK(&address) ||
                !::inet_ntop(AF_INET6, &address, text, sizeof text))
                continue;
            v6.append(QStringLiteral("[%1]").arg(QString::fromLatin1(text)));
        }
    }
    v4.removeDuplicates();
    v6.removeDuplicates();
    linkLocal.removeDuplicates();
    return v4 + v6 + linkLocal;
}

SeatUrls SeatUrlsFor(const QStringList& addresses, quint16 port, const QString& path)
{
    const auto url = [&](const QString& host) {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(port).arg(path);
    };
    SeatUrls urls;
    for (const QString& host : addresses)
        urls.network.append(url(host));
    urls.loopback = url(QStringLiteral("127.0.0.1"));
    return urls;
}
