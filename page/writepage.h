// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing a page file. A save runs through these files, in this order
// (<os> is linux/ or win/, each system's half, which implements the roles
// declared in detail/):
//
// 1. writepage.cpp         WritePage: the name made absolute (<os>/
//                          absolutename.cpp), then the byte order mark and
//                          the text as UTF-8, slice by slice, into the
//                          page's destination (detail/destination.h).
// 2. <os>/destination.cpp  OpenPageDestination finds what the page's name
//                          is now, once the links on its path are known to
//                          be trusted (detail/pathwalk.h; on Linux the walk
//                          also finds the page, links and all), and
//                          detail/savedecision.cpp decides from that, the
//                          same way on both systems, how it is written or
//                          why it is refused:
//                          - a new page, or an existing one replaced whole:
//                            a new file with no name until every byte is
//                            on disk (detail/newfile.h; on Linux, where a
//                            file system has no anonymous files, a hidden
//                            file recorded in the saver's state folder,
//                            linux/hiddenfiles.cpp, so that only what a
//                            killed save left is ever removed), given what
//                            the earlier page is besides its bytes: owner,
//                            mode, ACL, attributes (<os>/metadata.cpp);
//                          - a page written over in place (it has other
//                            names, or its folder takes no new file):
//                            detail/inplace.cpp keeps the order, room
//                            first, then a backup copy of the earlier page,
//                            the bytes, and the finish; the backup is
//                            <os>/backup.cpp, named by
//                            detail/backupname.cpp, kept on Linux in a
//                            folder of the saver's own where it cannot go
//                            beside the page (linux/ownfolder.cpp).
//
// A step that fails throws the message the user reads, made in
// messages.cpp.

#include "error.h"

#include <QDateTime>
#include <QString>

namespace page {

// Writes EF BB BF and the page text as UTF-8, exactly as held, under
// `fileName`: a new file, or in place of the page already there, which a
// new file replaces once every byte is on disk, or which is written over
// with a backup kept meanwhile, named after `savedAt`. A failed save leaves
// the earlier page whole: as it was, put back, or in its backup, which the
// message then names; and it leaves nothing else behind.
// Throws Error with the message the user reads (detail/messages.h): "Cannot
// create file \"<absolute path>\". <reason>" where the page cannot be
// written there, the system's reason or the program's own for a save it
// refuses; "Stream write error" where writing fails; and the program's own
// words where a backup is kept or left.
void WritePage(const QString &fileName, const QString &pageText,
               const QDateTime &savedAt = QDateTime::currentDateTime());

} // namespace page
