// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The joins between the pieces of a long line (pieces.h), as the keys and
// the mouse must not find them: a join lies between two positions of the
// document that are one place in the text. These see a line whole, across
// its pieces.

#include <QList>
#include <QString>
#include <QTextBlock>

class QTextCursor;
class QTextDocument;

class QKeyEvent;

namespace textbox {

// Whether a join follows `position`: it is the end of a block that the next
// block continues.
bool JoinFollows(const QTextDocument *document, int position);

// Does what `event` asks of the box's cursor where a join would make Qt's
// own handling wrong: a word move or deletion (over the whole line), a
// Backspace or Delete next to a join (the character beyond it goes; the
// join stays: a piece left short or empty is the box's to join, see
// JoinShortPieces), and typing into a block grown too long (which is cut
// into pieces; in `overwrite` mode over the character after the caret).
// False, with nothing done, for anything else.
bool KeyAtJoin(QTextCursor &cursor, const QKeyEvent *event, bool overwrite);

// After a character move from `before`: one that crossed only a join goes
// on by one more; one forward that stopped right before a join stops right
// after it, where a wrapped line shows the caret. `collapsed`: the move
// only ended a selection.
void StepOverJoin(QTextCursor &cursor, int before, bool collapsed);

// The cursor with a selection that neither starts right after a join nor
// ends right before one: removing it then leaves no empty piece.
QTextCursor SpanningJoins(QTextCursor cursor);

// Where a word move from `position` lands (Qt's own word moves, over the
// whole line rather than one piece). At a line's start or end it crosses
// the line break, as Qt does.
int WordMove(const QTextDocument *document, int position, bool forward);

// Where the word around `position` starts (or ends), over the whole line.
int WordEdge(const QTextDocument *document, int position, bool forward);

// The first and the last position of the line (all its pieces) that holds
// `position`.
std::pair<int, int> LineAround(const QTextDocument *document, int position);

// Some neighbouring pieces of one line, their text joined, with the
// positions they have in the document.
class LineStretch
{
public:
    // The piece that holds `position`, and the pieces beside it.
    LineStretch(const QTextDocument *document, int position);

    const QString &text() const { return m_text; }
    qsizetype offsetOf(int position) const;
    // At the end of a piece, the start of the next.
    int positionOf(qsizetype offset) const;
    bool reachesLineStart() const;
    bool reachesLineEnd() const;
    // Takes in twice as many pieces on each side; false where it already
    // holds the whole line.
    bool widen();

private:
    void gather();

    QTextBlock m_first;
    QTextBlock m_last;
    QList<QTextBlock> m_pieces;
    QList<qsizetype> m_starts; // each piece's offset in m_text
    QString m_text;
};

} // namespace textbox
