// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a page is saved, decided once for both systems: each system's
// destination.cpp finds the facts below and carries out the decision.

#include "error.h"
#include "messages.h"

#include <QString>

namespace page::detail {

// What a save finds under a page's name. A system fills in what it knows
// before it opens the page first (what kind of file is there, who put it
// there), then the rest, and asks again.
struct FoundPage
{
    enum class Kind { Nothing, RegularFile, Folder, OtherFile };
    Kind kind = Kind::Nothing;
    // Put there by another user in a folder others may add to: that user
    // could read what is written into it.
    bool strangers = false;
    // What writing it would take from it that the saver cannot give back.
    LostOnSave lost = LostOnSave::Nothing;
    // Other names of the same file, which a replace would leave with the
    // earlier page.
    bool otherNames = false;
    // Whether another file may take its name: not where its folder keeps
    // every name for good (append-only) or the page is a mount point.
    bool replaceable = true;
    // Whether a new file beside it could be made and given all the page is
    // (access, owner, attributes): false once that was tried and failed.
    bool newFileKeepsAll = true;
    // Whether the saver may read it: a page written in place needs a copy.
    bool readable = true;
};

enum class SaveWay {
    NewPage, // a new file takes the name once whole
    Replace, // a new file takes the earlier page's place once whole
    InPlace, // the earlier page written over, with a copy kept meanwhile
    Refuse,
};

enum class Refusal { None, Folder, NotARegularFile, StrangersFile, WouldLose, Unreadable };

struct SaveDecision
{
    SaveWay way = SaveWay::Refuse;
    Refusal refusal = Refusal::None;

    bool operator==(const SaveDecision &) const = default;
};

SaveDecision DecideSave(const FoundPage &page);

// DecideSave, throwing the refusal's message for `absolutePath`.
SaveDecision DecideSaveOrRefuse(const QString &absolutePath, const FoundPage &page);

// The system's own reason for a refusal it has words for (a folder, a page
// the saver may not read); each system's nativefile.cpp words it.
QString SystemReasonFor(Refusal refusal);

} // namespace page::detail
