// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Host;
class NameList;

// Replaces the members with the names of a member file: one member per line, the text before the
// line's first separator (decided by the first line). A failure is shown as an error message; the
// members read before it stay.
void ReadMemberFile(Host& host, NameList& members, const QString& path);
