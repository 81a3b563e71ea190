// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedecision.h"

namespace page::detail {

namespace {

// What the walk alone refuses.
Refusal refusalFromOutside(const FoundPage &page)
{
    switch (page.kind) {
    case FoundPage::Kind::Folder:
        return Refusal::Folder;
    // Opening a device or a pipe can itself do something, and writing to
    // one saves nothing.
    case FoundPage::Kind::OtherFile:
        return Refusal::NotARegularFile;
    case FoundPage::Kind::Nothing:
    case FoundPage::Kind::RegularFile:
        break;
    }
    // Reached only for a regular file or a free name, so a stranger's folder is refused as a
    // folder, not as a stranger's file.
    return page.strangers ? Refusal::StrangersFile : Refusal::None;
}

} // namespace

SaveDecision DecideSave(FoundPage page, const LookInside &lookInside)
{
    if (const Refusal refusal = refusalFromOutside(page); refusal != Refusal::None)
        return {SaveWay::Refuse, refusal};
    if (page.kind == FoundPage::Kind::Nothing)
        return {SaveWay::NewPage};
    // Runs only for an existing regular file that passed the checks above. It fills in this
    // function's own copy of the page, and the fields tested below are not read before it.
    lookInside(page);
    if (page.lost != LostOnSave::Nothing)
        return {SaveWay::Refuse, Refusal::WouldLose};
    // Written in place only with a copy of the earlier page, which needs
    // its bytes.
    const Refusal inPlace = page.readable ? Refusal::None : Refusal::Unreadable;
    // An unreadable page can still be replaced; the third value records why writing it in place
    // would be refused. With a second name, the same page gets past this test and ends as Refuse
    // with Unreadable.
    if (!page.otherNames && page.replaceable && page.newFileKeepsAll)
        return {SaveWay::Replace, Refusal::None, inPlace};
    if (inPlace == Refusal::None)
        return {SaveWay::InPlace};
    return {SaveWay::Refuse, inPlace};
}

SaveDecision DecideSaveOrRefuse(const QString &absolutePath, FoundPage page,
                                const LookInside &lookInside)
{
    LostOnSave lost = LostOnSave::Nothing;
    // DecideSave works on a copy and its decision says only WouldLose, so the wrapper takes out
    // what would be lost for the message.
    const SaveDecision decision = DecideSave(page, [&](FoundPage &inside) {
        lookInside(inside);
        lost = inside.lost;
    });
    if (decision.refusal != Refusal::None)
        ThrowRefusal(absolutePath, decision.refusal, lost);
    return decision;
}

void ThrowRefusal(const QString &absolutePath, Refusal refusal, LostOnSave lost)
{
    switch (refusal) {
    case Refusal::NotARegularFile:
        throw notARegularFileToWrite(absolutePath);
    case Refusal::StrangersFile:
        throw strangersFile(absolutePath);
    case Refusal::WouldLose:
        throw wouldLose(absolutePath, lost);
    // These leave the switch for the general message, so every call throws, even one given None.
    case Refusal::None:
    case Refusal::Folder:
    case Refusal::Unreadable:
        break;
    }
    throw cannotCreate(absolutePath, SystemReasonFor(refusal));
}

} // namespace page::detail
