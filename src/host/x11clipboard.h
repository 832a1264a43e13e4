// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The text of the X11 CLIPBOARD selection, read over a display connection of its own: an owner
// that never answers costs at most the timeout, where the toolkit's own reading waits far longer.
class X11Clipboard
{
public:
    enum class Status
    {
        Text,     // text holds the selection's text
        NoOwner,  // nobody holds the clipboard
        Refused,  // the owner answered but gave no UTF-8 text
        TimedOut, // the owner did not answer in time
        Failed    // no display, or the connection broke
    };
    struct Result
    {
        Status status;
        QString text;
    };

    // Reads the selection from display (empty: $DISPLAY); each answer of the owner, the first and
    // every piece of a long text, must come within timeout.
    static Result read(const QByteArray& display, std::chrono::milliseconds timeout);
};
