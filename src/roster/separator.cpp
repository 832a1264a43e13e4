// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "separator.h"

#include <algorithm>
#include <array>

QString GetSepStr_(const QString& sMem)
{
    static constexpr std::array<char16_t, 4> candidates{u',', u' ', u':', u'\t'};
    std::array<int, 4> counts{};
    const qsizetype n = std::min<qsizetype>(sMem.size(), 500);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = sMem.at(i).unicode();
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (c == candidates[k]) {
                ++counts[k];
                break;
            }
        }
    }
    int best = -1;
    int max = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] > max) {
            max = counts[k];
            best = int(k);
        }
    }
    return best < 0 ? QString() : QString(QChar(candidates[std::size_t(best)]));
}
