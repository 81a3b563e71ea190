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

#include <QString>

namespace page {

// Writes EF BB BF and the page text as UTF-8, exactly as held, replacing any
// existing file. The file is replaced only once every byte is on disk, so a
// failed save leaves the earlier file as it was and no temporary file behind.
// Throws Error: "Cannot create file \"<absolute path>\". <system's reason>"
// when the file cannot be created, "Stream write error" when writing fails.
void WritePage(const QString &fileName, const QString &pageText);

} // namespace page
