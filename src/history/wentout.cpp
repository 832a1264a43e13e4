// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "wentout.h"

#include <QStringList>

// Joins the labels of the set flags in the fixed order of the tests, not the order of events: Pdf
// and Shown (2 + 8 = 10) give "PDF・表示".
QString WentOutText(WentOutWays ways)
{
    QStringList shown;
    if (ways.testFlag(WentOut::Printed))
        shown.append(QStringLiteral("印刷"));
    if (ways.testFlag(WentOut::Pdf))
        shown.append(QStringLiteral("PDF"));
    if (ways.testFlag(WentOut::Copied))
        shown.append(QStringLiteral("コピー"));
    if (ways.testFlag(WentOut::Shown))
        shown.append(QStringLiteral("表示"));
    if (ways.testFlag(WentOut::Spreadsheet))
        shown.append(QStringLiteral("表計算"));
    return shown.join(u'・');
}
