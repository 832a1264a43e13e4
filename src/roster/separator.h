// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The field separator of imported text: ",", " ", ":", tab, or empty when none occurs in the
// first 500 characters. A tie goes to the earlier of comma, space, colon, tab.
QString GetSepStr_(const QString& sMem);
