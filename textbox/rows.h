// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rows a text box shows. A row is one line of a block's layout, but
// where the pieces of a long line meet (wraplayout.h), a row holds the last
// line of one piece and the first of the next, left to right: Qt's cursor
// moves and its hit test go by one block at a time and would stop inside
// such a row, or find only its later part.

#include <QList>
#include <QTextBlock>
#include <QTextLine>

#include <optional>

class QKeyEvent;
class QTextCursor;
class QTextDocument;

namespace textbox {

class Row
{
public:
    Row() = default; // none
    // The row that shows the caret at `position`.
    static Row at(const QTextDocument *document, int position);

    // The row below (above); an invalid one where there is none.
    Row next() const;
    Row previous() const;
    bool isValid() const { return !m_parts.isEmpty(); }
    // Whether pieces share it.
    bool isShared() const { return m_parts.size() > 1; }
    // Whether it ends where a piece does, the next piece starting a row.
    bool endsAtJoin() const;

    // The position a caret at `x` (in the blocks' layout) takes in it: the
    // nearer edge of the character there, or (in overwrite mode, as Qt's
    // box hits) its start.
    int positionAt(qreal x,
                   QTextLine::CursorPosition edge = QTextLine::CursorBetweenCharacters) const;
    int start() const;
    int end() const;
    // As Qt's End takes a row's end: before a space at which it wraps, else
    // where the next row starts.
    int endForCaret() const;

private:
    struct Part
    {
        QTextBlock block;
        int line;
    };
    explicit Row(Part part);
    QTextLine lineOf(const Part &part) const;

    QList<Part> m_parts;
};

// Where the caret is in its row, to a fraction of a pixel, as Qt's cursor
// keeps its column.
qreal CaretX(const QTextCursor &cursor);

// Does what `event` asks where it moves the caret by rows: Up and Down
// (with or without Shift) always, at the `column` the moves keep (set from
// the caret's place by the first of them); Home and End where Qt's move,
// which goes by blocks, would stop in a row that pieces share or miss its
// part, or end a row at a join after its trailing space. False, with
// nothing done, for anything else.
bool MoveByRow(QTextCursor &cursor, const QKeyEvent *event, std::optional<qreal> &column);

// After Qt moved the caret by rows: the caret goes where `column` falls in
// the row it came to (Qt's cursor keeps the column to a fraction of a
// pixel, but tells it in whole ones; and in a row that pieces share, it
// finds its place in one piece's part of the row only).
void KeepRowX(QTextCursor &cursor, qreal column);

} // namespace textbox
