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

QString QuietHost::GetSetting(const QString& app, const QString& section, const QString& key, const QString& def)
{
    return settings.value(app + u'/' + section + u'/' + key, def);
}

void QuietHost::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    settings.insert(app + u'/' + section + u'/' + key, value);
}
