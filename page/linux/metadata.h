// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include <sys/stat.h>

namespace page::detail {

// What a page is besides its bytes: owner, group, mode, extended attributes
// (an ACL among them), the file flags a user may set (chattr's A, d, S and
// the like) and its file capabilities. Writing a file takes some of it away
// (the kernel clears set-id bits and capabilities on a write, and on a
// change of owner), so it is given in two steps.
class PageMetadata
{
public:
    // What the page open as `page`, with this status, is.
    PageMetadata(int page, const struct stat &status);

    // Gives a new file, before any byte is written to it, the owner, group,
    // extended attributes and flags, and takes away an ACL it inherited from
    // its folder. False where the system does not allow all of it.
    bool giveBeforeWriting(int file) const;
    // After the last byte: the mode (set-id bits included) and the
    // capabilities. False where the system does not allow it.
    bool giveAfterWriting(int file) const;

    // What writing the page would take from it that this saver cannot give
    // back: a set-id bit, file capabilities.
    LostOnSave lostBySaver() const;

private:
    bool hasAttribute(const QByteArray &name) const;

    struct stat m_status = {};
    QList<std::pair<QByteArray, QByteArray>> m_attributes; // capabilities apart
    std::optional<QByteArray> m_capabilities;
    int m_flags = 0;
    bool m_complete = true; // every attribute could be read
};

} // namespace page::detail
