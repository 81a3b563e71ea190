// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole texts the program's appends come to. The program appends to a
// box without reading what it holds (page::LineAddition,
// page::ParagraphAddition); these say the same thing of a whole text, as
// the reference tests compare the boxes with, and benchmarks measure.

#include "page.h"

#include <QString>
#include <QStringBuilder>

namespace model {

// `line` appended to `text` as its new last line, the way a text box appends
// to its line list: after a line break it is followed by CR LF; otherwise it
// is preceded by CR LF and followed by nothing (an empty line gets one more
// CR LF). Nothing already in `text` changes, and `line` goes in untouched.
inline QString AddLine(const QString &text, const QString &line)
{
    return text % page::LineAddition(page::AtLineStart(text), line);
}

// `body` with the paragraph markup appended.
inline QString ParagraphMarkup(const QString &body, const QString &paragraph, int size)
{
    return body % page::ParagraphAddition(paragraph, size);
}

} // namespace model
