// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a page is saved, decided once for both systems: each system's
// destination.cpp finds the facts below and carries out the decision.

#include "error.h"
#include "messages.h"

#include <QString>

#include <functional>

namespace page::detail {

// What a save finds under a page's name. The walk to the page tells what
// kind of file is there and who put it there; only the page, opened, tells
// the rest.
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
    // Whether a new file beside it may be given all the page is (access,
    // owner, attributes), as far as can be told before one is made.
    bool newFileKeepsAll = true;
    // Whether the saver may read it: a page written in place needs a copy.
    bool readable = true;
};

// Opens the page and fills in what only it tells, from `lost` on.
using LookInside = std::function<void(FoundPage &page)>;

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
    // For a Replace, where the new file cannot be made or given all the
    // page is after all: None, the page is written in place; or why the
    // save is refused then.
    Refusal withoutNewFile = Refusal::None;

    bool operator==(const SaveDecision &) const = default;
};

// How the page is saved, decided once, from what the walk found (`page`'s
// kind and strangers). `lookInside` is asked for the rest only where those
// leave the save open: nothing under the name, a folder, a device or a
// stranger's file is never opened.
SaveDecision DecideSave(FoundPage page, const LookInside &lookInside);

// DecideSave, throwing the refusal's message for `absolutePath`.
SaveDecision DecideSaveOrRefuse(const QString &absolutePath, FoundPage page,
                                const LookInside &lookInside);

// Throws the message of `refusal` (not None) for `absolutePath`; `lost`:
// what the page would lose, for WouldLose.
[[noreturn]] void ThrowRefusal(const QString &absolutePath, Refusal refusal,
                               LostOnSave lost = LostOnSave::Nothing);

// The system's own reason for a refusal it has words for (a folder, a page
// the saver may not read); each system's nativefile.cpp words it.
QString SystemReasonFor(Refusal refusal);

} // namespace page::detail
