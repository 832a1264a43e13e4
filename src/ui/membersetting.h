// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

class Host;

// The member file's path, the one value kept between runs.
class MemberFileSetting
{
public:
    explicit MemberFileSetting(Host& host);

    // The stored path, empty when none is stored or the store cannot be read (which is shown).
    QString RestorePath();
    // Lets the user choose a member file, starting from current; stores the choice at once. Empty
    // when the chooser was cancelled or failed, in which case nothing is stored.
    std::optional<QString> ChooseFile(const QString& current);
    // Stores the path as it stands, empty text included; a failure is shown and gives false.
    bool StorePath(const QString& path);

private:
    Host& m_host;
};
