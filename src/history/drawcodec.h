// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

#include <QByteArray>
#include <QStringView>

#include <functional>
#include <optional>

// How a group table is kept in one blob of the history:
//
//   u32 rows | row* ;  row = u32 places | text(number) | text(place)*
//   text = u32 length in UTF-16 units | the units
//
// all little-endian. Every length is checked against the bytes left before anything is allocated,
// so a damaged blob is refused instead of read past its end.
QByteArray EncodeGroups(const GroupTable& groups);
// The table, or nothing when the blob is damaged (also when a text holds a NUL).
std::optional<GroupTable> DecodeGroups(const QByteArray& blob);
// Calls visit with every non-empty place, in order, without building the table; stops early when
// visit returns false. False when the blob is damaged.
bool VisitPlaces(const QByteArray& blob, const std::function<bool(QStringView)>& visit);
