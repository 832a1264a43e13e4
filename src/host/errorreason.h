// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QFileDevice>
#include <QString>

// A short Japanese reason for a failed system call, with what the user can do, to follow the
// message line and the path: error is the errno value the call left.
QString errorReason(int error);
// The same for a failed QFile operation: systemError when the operation left one (errno), otherwise
// the kind of failure Qt reports.
QString errorReason(QFileDevice::FileError error, int systemError);
// The reason when a path names a folder, a pipe or a device where a file is wanted.
QString notRegularFileReason();
