// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening a page: reading its file, and splitting it into the three texts
// the window holds.

#include <QString>

namespace page {

// The largest page the program opens: the window stays responsive with it.
inline constexpr qint64 MaxPageBytes = 64 << 20;
// The most lines a page opened may have: each takes the boxes some 120
// bytes whatever its length, so 64 MB of line breaks alone would take
// gigabytes.
inline constexpr qint64 MaxPageLines = 2'000'000;

// Reads a page file: UTF-8, with or without a byte order mark (which is
// dropped). Only a regular file is opened: a pipe or a device could block.
// Throws Error: "Не удаётся открыть файл \"<absolute path>\". <system's reason>"
// where the system refuses, and the same words with the program's own
// reason for a file that is not regular, not UTF-8, larger than
// MaxPageBytes or longer than MaxPageLines.
QString ReadPage(const QString &fileName);

// The three texts of a page.
struct PageTexts
{
    QString head;
    QString body;
    QString tail;
};

// Splits a page as the window holds it: the head is everything up to and
// including the line that holds the first <body tag, with the empty line
// after it when there is one; the tail is everything from the start of the
// line that holds the last </body>; the body is what lies between. Only
// real tags count: not those in comments, in the text of a script or a
// style, or in attribute values. A page without either tag keeps that part
// empty, so a page with neither is all body. Joined again, the three give
// back the page unchanged.
PageTexts SplitPage(const QString &page);

} // namespace page
