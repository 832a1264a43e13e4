// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "qrcode.h"

#include <qrencode.h>

#include <memory>

QrCode EncodeQr(const QByteArray& text)
{
    QrCode code;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!encoded)
        return code;
    code.side = encoded->width;
    code.dark.resize(std::size_t(code.side) * std::size_t(code.side));
    for (std::size_t i = 0; i < code.dark.size(); ++i)
        code.dark[i] = encoded->data[i] & 1;
    return code;
}
