// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

// Files may grow only to this many bytes for the guard's lifetime: writes beyond fail as on a full
// disk (EFBIG instead of ENOSPC), without filling one.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes);
    ~FileSizeCap();
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};
