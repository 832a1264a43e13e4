// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// How a worksheet goes onto paper. Lengths in inches, as the workbook format writes them.
struct PageSetup
{
    int paperSizeIndex = 9; // the format's paper numbers: 9 is A4
    bool landscape = false;
    double marginTop = 0.75;
    double marginBottom = 0.75;
    double marginLeft = 0.7;
    double marginRight = 0.7;
    double headerMargin = 0.3;
    double footerMargin = 0.3;
    QString header; // codes such as "&C&A" and "&P / &N"
    QString footer;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool fitToPage = false;
    int fitWidth = 1;  // pages across when fitting; 0 leaves the width free
    int fitHeight = 1; // pages down when fitting; 0 leaves the height free
    int scale = 100;   // percent, when not fitting
    // Rows printed again at the top of every page (the workbook's Print_Titles); 0 when none.
    int titleFirstRow = 0;
    int titleLastRow = 0;

    bool operator==(const PageSetup&) const = default;
};
