// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>

enum class HorizontalAlign
{
    General,
    Left,
    Center,
    Right,
    Fill,
    Justify,
    CenterAcrossSelection,
    Distributed
};
enum class VerticalAlign
{
    Bottom,
    Top,
    Center,
    Justify,
    Distributed
};
enum class BorderLine
{
    None,
    Continuous,
    Dash,
    Dot,
    DashDot,
    DashDotDot,
    SlantDashDot,
    Double
};
// The four edges of a cell, in the order of CellStyle::borders.
enum class Edge
{
    Left,
    Top,
    Right,
    Bottom
};

// One edge of a cell. Weight as the workbook format counts it: 0 hairline, 1 thin, 2 medium, 3 thick.
struct CellBorder
{
    BorderLine line = BorderLine::None;
    int weight = 1;
    QString color; // "#RRGGBB", empty for automatic

    bool visible() const { return line != BorderLine::None; }
    bool operator==(const CellBorder&) const = default;
};

// The fully resolved format of a cell. Colours are "#RRGGBB" texts, empty for automatic or none.
struct CellStyle
{
    QString fontName;
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString fontColor;
    HorizontalAlign horizontal = HorizontalAlign::General;
    VerticalAlign vertical = VerticalAlign::Bottom;
    bool wrapText = false;
    bool shrinkToFit = false;
    int indent = 0;
    std::array<CellBorder, 4> borders;
    QString fillColor;

    CellBorder& border(Edge edge) { return borders[size_t(edge)]; }
    const CellBorder& border(Edge edge) const { return borders[size_t(edge)]; }
    // True when the format shows on the page even without text: a border or a fill.
    bool showsWithoutText() const;
    bool operator==(const CellStyle&) const = default;
};

size_t qHash(const CellBorder& border, size_t seed = 0);
size_t qHash(const CellStyle& style, size_t seed = 0);
