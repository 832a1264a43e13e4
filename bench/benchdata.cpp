// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include <QApplication>

QString benchLetters(NamePart part, std::mt19937& random, unsigned count)
{
    static const QString family = QStringLiteral("山川田中村木林森石井上下原野沢宮本松竹梅桜花岡島谷");
    static const QString given = QStringLiteral("一二三太郎花子美和真由佳奈翔健介大輔雄");
    const QString& letters = part == NamePart::Family ? family : given;
    QString drawn;
    for (; count > 0; --count)
        drawn += letters.at(qsizetype(random() % letters.size()));
    return drawn;
}

QStringList benchNames(int n)
{
    std::mt19937 random(12345);
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name = benchLetters(NamePart::Family, random, 2);
        name += u'\u3000';
        name += benchLetters(NamePart::Given, random, 2);
        // A running number keeps every name distinct; padded, so that names are equally long at every
        // size and a larger case is only more names, not longer ones.
        name += QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
        names.append(name);
    }
    return names;
}

void benchApp()
{
    static int argc = 1;
    static char name[] = "tavlo_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)instance;
}
