// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedecision.h"

namespace page::detail {

namespace {

Refusal refusalFor(const FoundPage &page)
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
    if (page.strangers)
        return Refusal::StrangersFile;
    if (page.lost != LostOnSave::Nothing)
        return Refusal::WouldLose;
    return Refusal::None;
}

} // namespace

SaveDecision DecideSave(const FoundPage &page)
{
    if (const Refusal refusal = refusalFor(page); refusal != Refusal::None)
        return {SaveWay::Refuse, refusal};
    if (page.kind == FoundPage::Kind::Nothing)
        return {SaveWay::NewPage};
    if (!page.otherNames && page.replaceable && page.newFileKeepsAll)
        return {SaveWay::Replace};
    // Written in place only with a copy of the earlier page, which needs
    // its bytes.
    if (page.readable)
        return {SaveWay::InPlace};
    return {SaveWay::Refuse, Refusal::Unreadable};
}

SaveDecision DecideSaveOrRefuse(const QString &absolutePath, const FoundPage &page)
{
    const SaveDecision decision = DecideSave(page);
    switch (decision.refusal) {
    case Refusal::None:
        return decision;
    case Refusal::NotARegularFile:
        throw notARegularFileToWrite(absolutePath);
    case Refusal::StrangersFile:
        throw strangersFile(absolutePath);
    case Refusal::WouldLose:
        throw wouldLose(absolutePath, page.lost);
    case Refusal::Folder:
    case Refusal::Unreadable:
        break;
    }
    throw cannotCreate(absolutePath, SystemReasonFor(decision.refusal));
}

} // namespace page::detail
