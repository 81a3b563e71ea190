#pragma once

#include "file.h"

#include <QByteArray>
#include <QString>

namespace page::detail {

struct PagePlace;

// A copy of a page that is being written in place.
struct PageCopy
{
    UniqueFd folder;
    QByteArray name;
    UniqueFd file;
    QString path;
};

// Copies the first `size` bytes of `page` to a file named after the page and
// the time ("index.html.2026-12-15-163124.bak"), synced and named only once
// whole, in the first folder that takes it:
// - beside the page, where `besidePage`;
// - the saver's own state folder, $XDG_STATE_HOME/htmlpage (by default
//   ~/.local/state/htmlpage);
// - as a last resort, folders of the saver's own in $XDG_RUNTIME_DIR and
//   the system's temporary folder, which are often kept in memory only.
// A folder of the saver's is used only if it is closed to everyone else.
// Throws streamWriteError where none takes the copy.
PageCopy KeepPageCopy(int page, qint64 size, const PagePlace &place, bool besidePage);

void RemovePageCopy(const PageCopy &copy);

} // namespace page::detail
