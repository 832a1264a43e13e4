// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "quiethost.h"

MsgResult QuietHost::MessageBox(const QString& text, MsgIcon, MsgButtons, const QString&)
{
    messages.append(text);
    return MsgResult::Ok;
}

QString QuietHost::ClipboardGetText()
{
    return clipboard ? *clipboard : QtHost::ClipboardGetText();
}
