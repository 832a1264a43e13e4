// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

// Values of the spreadsheet automation constants, as the automation server numbers them.
enum class XlHAlign
{
    General = 1,
    Left = -4131,
    Center = -4108,
    Right = -4152
};
enum class XlVAlign
{
    Top = -4160,
    Center = -4108,
    Bottom = -4107
};
enum class XlLineStyle
{
    None = -4142,
    Continuous = 1,
    Dash = -4115,
    Dot = -4118,
    Double = -4119
};
enum class XlBorder
{
    Left = -4131,
    Top = -4160,
    Right = -4152,
    Bottom = -4107
};
