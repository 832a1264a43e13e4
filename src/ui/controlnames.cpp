// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "controlnames.h"

#include <QWidget>

QString withoutAccessKey(const QString& caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                ++i;
            else
                continue;
        }
        spoken += caption.at(i);
    }
    return spoken;
}

void nameControl(QWidget* control, const QString& systemName, const QString& accessibleName)
{
    control->setObjectName(systemName);
    control->setAccessibleName(withoutAccessKey(accessibleName));
}
