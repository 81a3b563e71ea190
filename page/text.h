// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text model every multi-line box follows: UTF-16 whose line break is
// CR LF, the program's own, though a box that holds a page with breaks of
// another form keeps them. Pure functions on QString.

#include <QString>
#include <QStringList>

namespace page {

inline constexpr QStringView LineBreak = u"\r\n";

// The initial lines of the head and of the tail.
extern const QStringList HeadTemplate;
extern const QStringList TailTemplate;

// True when a line appended to `text` starts right at its end: the text is
// empty or ends with a line break. A lone CR or a lone LF at the end counts as
// a line break too: a box shows either one as a break, so appending agrees
// with what the user sees.
bool AtLineStart(QStringView text);

// The characters that append `line` to a text as its new last line, given
// whether that text is AtLineStart, the way a text box appends to its line
// list: after a line break, the line and CR LF; otherwise CR LF and the
// line (an empty line gets one more CR LF). Nothing already in the text
// changes, and `line` goes in untouched. Lets a box append without reading
// its whole text. A box that holds a page with breaks of another form
// appends with that form.
QString LineAddition(bool atLineStart, const QString &line, QStringView lineBreak = LineBreak);

// `text` with `line` appended as its new last line: `text` followed by its
// LineAddition. What a box holds after the window adds a line to it.
QString AddLine(const QString &text, const QString &line);

// The lines of a text as the boxes hold them: each break (LF, CR LF, a
// lone CR, U+2029) begins one.
qint64 LineCount(QStringView text);

// The form most of the text's line breaks have: CR LF, LF or CR. CR LF, the
// program's own, where the text has none or as many of another form.
QStringView PrevailingLineBreak(QStringView text);

// A text filled from a list of lines, each appended by LineAddition,
// starting empty.
QString TextFromLines(const QStringList &lines);

// head, body and tail joined, nothing inserted or removed.
QString AssemblePage(const QString &head, const QString &body, const QString &tail);

} // namespace page
