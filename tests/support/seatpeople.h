// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

#include <QHash>
#include <QString>
#include <QStringList>

// A day of people with readings, for the seat page's tests and benchmarks: n distinct names
// ("佐藤 一郎", reading "さとう いちろう"), seated in groups of four in the order given.
struct SeatPeople
{
    QStringList names;
    QHash<QString, QString> readings;
    GroupTable groups;
};
SeatPeople MakeSeatPeople(int n);
// Hiragana as katakana, and as half-width katakana (voiced marks as separate characters).
QString ToKatakana(const QString& hiragana);
QString ToHalfWidth(const QString& hiragana);
