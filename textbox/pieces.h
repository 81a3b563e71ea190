// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A long line held as several blocks, pieces of about PieceLength characters
// joined by soft breaks (see breaks.h). Qt lays a block out whole, and
// again on every key typed into it: a line of a million characters in one
// block would take half a second a key, and seconds to show.

#include <QStringView>

class QTextCursor;
class QTextDocument;

namespace textbox {

// The most characters a new piece holds. A build may make it small
// (HTMLPAGE_PIECE_LENGTH), so that a fuzzer meets joins everywhere.
#ifndef HTMLPAGE_PIECE_LENGTH
#define HTMLPAGE_PIECE_LENGTH 512
#endif
inline constexpr qsizetype PieceLength = HTMLPAGE_PIECE_LENGTH;
static_assert(PieceLength >= 8, "a piece holds a few characters at least");
// A block that an edit makes longer than this is cut into pieces.
inline constexpr qsizetype LongestBlock = 4 * PieceLength;

// Where the piece of `run` (a line, or part of one) that starts at `from`
// ends: the whole rest where it is short enough; else after the last chance
// to break a line in the second half of a piece's length, so that the piece
// ends where a wrapped line could; else at the last character boundary.
qsizetype PieceEnd(QStringView run, qsizetype from);

// Cuts the blocks numbered `first` to `last` that are longer than
// LongestBlock into pieces.
void CutIntoPieces(QTextDocument *document, int first, int last);
// The same, as part of the edit `cursor` made last: one undoable step with
// it. Where no block is too long, the undo history is left alone.
void CutIntoPiecesWithLastEdit(QTextCursor &cursor, int first, int last);

// Joins the pieces at `from` and at `to` that removals left short (under
// half a new piece's length) to the shorter of their neighbours in the
// line, where the two hold at most LongestBlock: a line that edits cut up
// stays in pieces of about a new one's length, and no piece is left empty.
// One undoable step of its own; false, with nothing done, where neither is
// short.
bool JoinShortPieces(QTextDocument *document, int from, int to);

} // namespace textbox
