// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "loopbackhttp.h"
#include "seatserver.h"
#include "seatsnapshot.h"

#include <cstddef>
#include <cstdint>

// Any bytes as a request to the real seat server on the loopback address, "@" standing for the
// page's path so that the search reaches it: the server answers with one of its own statuses or
// closes, and only a request that names the token gets the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SeatServer* server = [] {
        auto* started = new SeatServer;
        const GroupTable groups = {{QStringLiteral("1"), {QStringLiteral("<b>田中</b>"), QStringLiteral("佐藤 一郎")}}};
        started->start(0, SeatSnapshot::single(QStringLiteral("大会"), groups,
                                               {{QStringLiteral("佐藤 一郎"), QStringLiteral("さとう いちろう")}}));
        return started;
    }();
    static int phone = 0;
    QByteArray request(reinterpret_cast<const char*>(data), qsizetype(size));
    request.replace('@', server->path().toLatin1());
    // A phone of its own each time, so that the request limit of one address never hides the rest.
    LoopbackClient client(server->port(), LoopbackSource(phone++ % 60000));
    if (!client.isConnected())
        __builtin_trap();
    client.send(request);
    client.finishSending();
    // A request left unfinished gets no answer until the server drops it, seconds later: a short
    // wait keeps the search going, and such an input counts as no answer.
    const HttpReply reply = client.read(200);
    static const QList<int> statuses = {0, 200, 304, 400, 404, 405, 413, 414, 429, 431, 501, 505};
    if (!statuses.contains(reply.status))
        __builtin_trap();
    if (reply.status == 200 && !request.contains(server->path().toLatin1()))
        __builtin_trap();
    if (reply.body.contains("<b>田中"))
        __builtin_trap();
    return 0;
}
