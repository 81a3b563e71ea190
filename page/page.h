// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page core: the text model every multi-line box follows, the markup of
// elements and paragraphs, and the page file. Pure functions on QString; a
// Text is UTF-16 whose line break is CR LF.

#include "error.h"

#include <QString>
#include <QStringList>

namespace page {

// ---- Texts ----------------------------------------------------------------

inline constexpr QStringView LineBreak = u"\r\n";

// The initial lines of the head and of the tail.
extern const QStringList HeadTemplate;
extern const QStringList TailTemplate;

// True when a line appended to `text` starts right at its end: the text is
// empty or ends with a line break. A lone CR or a lone LF at the end counts as
// a line break too: a box shows either one as a break (and reads it back as
// CR LF), so appending agrees with what the user sees.
bool AtLineStart(QStringView text);

// The characters AddLine appends to a text, given whether that text is
// AtLineStart. Lets a box append without reading its whole text. A box that
// holds a page with breaks of another form appends with that form.
QString LineAddition(bool atLineStart, const QString &line, QStringView lineBreak = LineBreak);

// The form most of the text's line breaks have: CR LF, LF or CR. CR LF, the
// program's own, where the text has none or as many of another form.
QStringView PrevailingLineBreak(QStringView text);

// `line` appended to `text` as its new last line, the way a text box appends
// to its line list: after a line break it is followed by CR LF; otherwise it
// is preceded by CR LF and followed by nothing (an empty line gets one more
// CR LF). Nothing already in `text` changes, and `line` goes in untouched.
QString AddLine(const QString &text, const QString &line);

// A text filled from a list of lines through AddLine, starting empty.
QString TextFromLines(const QStringList &lines);

// head, body and tail joined, nothing inserted or removed.
QString AssemblePage(const QString &head, const QString &body, const QString &tail);

// ---- Markup ---------------------------------------------------------------

// The element kinds, as the positions of the kind list; -1 is no selection.
// Kind 0 or less is a quotation, kind n above 0 a heading of level n.
QString ElementMarkup(int kind, const QString &text);

// The paragraph wrapped in <b> when bold, then in <i> when italic.
QString EmphasizeParagraph(const QString &paragraph, bool bold, bool italic);

// What a paragraph adds to the body: appended directly, with no line break
// before or after it.
QString ParagraphAddition(const QString &paragraph, int size);

// `body` with the paragraph markup appended.
QString ParagraphMarkup(const QString &body, const QString &paragraph, int size);

// ---- Page file ------------------------------------------------------------

// The name chosen by the user with ".html" appended, always.
QString PageFileName(const QString &chosen);

// `fileName` made absolute against the working folder: the path messages
// name and files are opened by. ".." is left to the system, which on Linux
// takes it after following links (a/link/.. is where the link leads, not a),
// and on Windows takes it by name, as does this function there. Empty where
// the working folder is gone or cannot be named; `reason` then says why.
QString AbsolutePageName(const QString &fileName, QString *reason = nullptr);

// A file name as Linux holds it, bytes that need not be UTF-8, as a QString
// that gives the same bytes back: each byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC00 plus the byte, which no UTF-8 text
// decodes to. (Qt's own conversion turns such bytes into U+FFFD, which
// names another file.)
QString FileNameFromBytes(const QByteArray &bytes);
QByteArray FileNameBytes(const QString &name);

// "Cannot create file \"<absolute path>\". <reason>", as WritePage words it.
Error CannotCreateFile(const QString &absolutePath, const QString &reason);

// Writes EF BB BF and the page text as UTF-8, exactly as held, replacing any
// existing file. The file is replaced only once every byte is on disk, so a
// failed save leaves the earlier file as it was and no temporary file behind.
// Throws Error: "Cannot create file \"<absolute path>\". <system's reason>"
// when the file cannot be created, "Stream write error" when writing fails.
void WritePage(const QString &fileName, const QString &pageText);

// ---- Opening a page -------------------------------------------------------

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

// The largest page the program opens: the window stays responsive with it.
inline constexpr qint64 MaxPageBytes = 64 << 20;

// Reads a page file: UTF-8, with or without a byte order mark (which is
// dropped). Only a regular file is opened: a pipe or a device could block.
// Throws Error: "Cannot open file \"<absolute path>\". <system's reason>"
// where the system refuses, and the same words with the program's own
// reason for a file that is not regular, not UTF-8, or larger than
// MaxPageBytes.
QString ReadPage(const QString &fileName);

} // namespace page
