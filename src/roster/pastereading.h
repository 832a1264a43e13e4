// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One thing a pasted line says about one person, as the paste's review shows it.
struct PasteItem
{
    enum class Kind
    {
        Add,       // 追加: certain; ticked unless the organiser unticks it
        Candidate, // 候補: a guess; choices are the members it may mean, none ticked
        NotFound,  // 見つかりません: choices are up to three suggestions, none ticked
        Absent,    // 欠席: choices are the members the line says are absent; nobody added unless ticked
        Taking     // 参加中: choices[0] already takes part
    };
    Kind kind = Kind::NotFound;
    qsizetype line = 0; // index into PasteReading::lines
    // The words that named the person (or could have), as written: a name, a nickname, a sender.
    QString written;
    // Member names, in member order: see Kind.
    QStringList choices;
    // The choice that will be added, or -1 for none. Add starts at 0, every other kind at -1.
    int chosen = -1;
    // A choice made here is kept as a written form → member, certain from then on.
    bool learnable = false;
    // How many more members a candidate may mean than choices lists.
    qsizetype more = 0;
};

// What a paste understood: its lines (shortened to fit a list) and what each says.
struct PasteReading
{
    QStringList lines;
    std::vector<PasteItem> items;

    // No guess and no suggestion to choose from: the paste needs no review.
    bool certain() const;
    // The members that the chosen items add, each person once, in the order of the items.
    QStringList chosenMembers() const;
    // The written forms that the review teaches (written → member): the choices made, and the guesses
    // and suggestions left unticked, with no member, since they name nobody the list holds.
    QList<std::pair<QString, QString>> learned() const;
    // How many items are of kind.
    qsizetype count(PasteItem::Kind kind) const;
};

// The written forms confirmed before, by their search key (PersonKey of the form): the member they
// name, or empty for a form answered as naming nobody. Only members of the current list count.
using PasteForms = QHash<QString, QString>;
