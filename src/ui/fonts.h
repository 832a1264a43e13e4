// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "fontsubstitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class QRectF;

// "ＭＳ Ｐゴシック" at the given size: the face every window of the program is drawn in.
QFont ProgramFont(qreal pointSize, bool bold = false);

// One line in box, centred up and down by the painter's own face and placed across by across (left,
// right or centre): a text drawn partly in a fallback face (𠮷 of 𠮷田) keeps the baseline of the
// texts around it instead of being centred by that face's taller line.
void DrawCentredLine(QPainter& painter, const QRectF& box, Qt::Alignment across, const QString& text);

// A character of a text that neither font nor any face Qt falls back to can draw: it comes out as a box.
struct UndrawnCharacter
{
    QString text;
    char32_t character = 0;
};
// The first such character over texts in their order; spaces and invisible characters (variation
// selectors, joiners) do not count.
std::optional<UndrawnCharacter> FirstUndrawnCharacter(const QStringList& texts, const QFont& font);
