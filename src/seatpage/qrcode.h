// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <vector>

// A QR code's modules, row by row from the top left, without the quiet zone around them.
struct QrCode
{
    int side = 0; // modules a side; 0 when the text could not be encoded
    std::vector<bool> dark;

    bool isDark(int x, int y) const { return dark[std::size_t(y) * std::size_t(side) + std::size_t(x)]; }
};

// text as bytes in the smallest QR code that holds it at error correction level M.
QrCode EncodeQr(const QByteArray& text);
