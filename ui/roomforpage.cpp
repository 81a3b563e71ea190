// SPDX-License-Identifier: GPL-3.0-or-later
#include "roomforpage.h"

#include "text.h"

#include <cstdlib>
#include <new>

namespace {

// What the boxes take at their peak, above the page's text itself, as
// measured on the largest pages (tst_memory), with room to spare: the
// copies a box makes of its text while it fills in, and the document's own
// records of each line.
constexpr qint64 BytesPerCharacter = 8;
constexpr qint64 BytesPerLine = 250;

} // namespace

void EnsureRoomForPage(QStringView text)
{
    const qint64 needed = text.size() * BytesPerCharacter + page::LineCount(text) * BytesPerLine;
    // Asked for, not touched: the system gives the address space (or
    // refuses it) without making the pages.
    void *room = std::malloc(std::size_t(needed));
    if (!room)
        throw std::bad_alloc();
    std::free(room);
}
