// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The text of the X11 CLIPBOARD selection, read over a display connection of its own, within one
// deadline and one size cap for the whole read: an owner that never answers, sends its text a byte
// at a time or never stops costs at most the timeout, and holds at most the cap in memory.
class X11Clipboard
{
public:
    enum class Status
    {
        Text,     // text holds the selection's text
        NoOwner,  // nobody holds the clipboard
        Refused,  // the owner answered but gave no text in a form we read
        TimedOut, // the owner did not answer in time
        TooSlow,  // the owner began but did not finish in time
        TooLarge, // the text is larger than the cap
        Failed    // no display, or the connection broke
    };
    struct Result
    {
        Status status;
        QString text;
    };

    // The cap of a text, the same as for a member file.
    static constexpr qint64 DefaultMaxBytes = qint64{64} * 1024 * 1024;

    // Reads the selection from display (empty: $DISPLAY); the whole read, however the owner sends it,
    // ends within timeout, and a text of more than maxBytes bytes is not taken.
    static Result read(const QByteArray& display, std::chrono::milliseconds timeout, qint64 maxBytes = DefaultMaxBytes);
};
