// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "filesizecap.h"

#include <csignal>

FileSizeCap::FileSizeCap(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = m_saved;
    cap.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cap);
}

FileSizeCap::~FileSizeCap()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}
