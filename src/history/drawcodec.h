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
//
// The file is outside input like any other (copied, edited), so every text comes out as a walk-in's
// name would: cleaned, at most MaxNameLength units, and a text with nothing that shows is an empty place.
//
// The table, or nothing when the blob is damaged (also when a text holds a NUL). emptied, when given,
// is told how many places held a text that cleaning left empty.
std::optional<GroupTable> DecodeGroups(const QByteArray& blob, int* emptied = nullptr);
// Calls visit with every non-empty place, cleaned, in order, without building the table; stops early
// when visit returns false. False when the blob is damaged.
bool VisitPlaces(const QByteArray& blob, const std::function<bool(QStringView)>& visit);
// A name read back from the history, cleaned as the places are; empty when nothing of it shows.
QString KeptName(QStringView text);

// A table kept as its change from a later one (a join or a leave moves a few rows of thousands):
//
//   u32 rows | u32 changed | u32 row index* (rising) | the changed rows as EncodeGroups keeps a table
//
// The rows of older that are not the same row of newer; rows past newer's end are always among them.
QByteArray EncodeChange(const GroupTable& older, const GroupTable& newer);
// older again from its change and newer; nothing when the change is damaged or does not fit newer.
std::optional<GroupTable> ApplyChange(const QByteArray& change, const GroupTable& newer);
// The changed rows of a change as a table's blob (for VisitPlaces); nothing when the change is damaged.
std::optional<QByteArray> ChangedRows(const QByteArray& change);
