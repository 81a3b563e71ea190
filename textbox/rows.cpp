// SPDX-License-Identifier: GPL-3.0-or-later
#include "rows.h"

#include "breaks.h"
#include "wraplayout.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace textbox {

namespace {

// The block's layout, laid out if it was not yet (never shown).
const QTextLayout *laidOut(const QTextBlock &block)
{
    block.document()->documentLayout()->blockBoundingRect(block);
    return block.layout();
}

int lastLine(const QTextBlock &block)
{
    return laidOut(block)->lineCount() - 1;
}

} // namespace

qreal CaretX(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    const int at = cursor.position() - block.position();
    return laidOut(block)->lineForTextPosition(at).cursorToX(at);
}

namespace {

void moveInRow(QTextCursor &cursor, const Row &row, qreal x, QTextCursor::MoveMode mode)
{
    cursor.setPosition(row.positionAt(x), mode);
    cursor.setVerticalMovementX(int(x));
}

} // namespace

Row Row::at(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const QTextLine line = laidOut(block)->lineForTextPosition(position - block.position());
    return Row({block, line.isValid() ? line.lineNumber() : 0});
}

Row::Row(Part part)
    : m_parts{part}
{
    while (m_parts.front().line == 0 && WrapLayout::SharesFirstRow(m_parts.front().block)) {
        const QTextBlock before = m_parts.front().block.previous();
        m_parts.prepend({before, lastLine(before)});
    }
    for (;;) {
        const Part &last = m_parts.back();
        const QTextBlock after = last.block.next();
        if (last.line != lastLine(last.block) || !ContinuesLine(after))
            break;
        laidOut(after);
        if (!WrapLayout::SharesFirstRow(after))
            break;
        m_parts.append({after, 0});
    }
}

QTextLine Row::lineOf(const Part &part) const
{
    return laidOut(part.block)->lineAt(part.line);
}

Row Row::next() const
{
    const Part &last = m_parts.back();
    if (last.line < lastLine(last.block))
        return Row({last.block, last.line + 1});
    const QTextBlock after = last.block.next();
    return after.isValid() ? Row({after, 0}) : Row();
}

Row Row::previous() const
{
    const Part &first = m_parts.front();
    if (first.line > 0)
        return Row({first.block, first.line - 1});
    const QTextBlock before = first.block.previous();
    return before.isValid() ? Row({before, lastLine(before)}) : Row();
}

int Row::positionAt(qreal x, QTextLine::CursorPosition edge) const
{
    auto part = m_parts.cbegin();
    while (part + 1 != m_parts.cend() && lineOf(*(part + 1)).x() <= x)
        ++part;
    const QTextBlock block = part->block;
    const QTextLine line = lineOf(*part);
    const int position = block.position() + line.xToCursor(x, edge);
    if (part + 1 != m_parts.cend() || !endsAtJoin())
        return position;
    // A row that wraps where a piece ends, as Qt's hit test takes any row
    // that wraps: past its end, before its last character; at its end, at
    // the start of the next row.
    if (x >= line.x() + line.naturalTextWidth())
        return block.position() + block.layout()->previousCursorPosition(end() - block.position());
    return position == end() ? block.next().position() : position;
}

bool Row::endsAtJoin() const
{
    const Part &last = m_parts.back();
    return last.line == lastLine(last.block) && ContinuesLine(last.block.next());
}

int Row::start() const
{
    const Part &first = m_parts.front();
    return first.block.position() + lineOf(first).textStart();
}

int Row::end() const
{
    const Part &last = m_parts.back();
    const QTextLine line = lineOf(last);
    return last.block.position() + line.textStart() + line.textLength();
}

int Row::endForCaret() const
{
    const Part &last = m_parts.back();
    const int rowEnd = end();
    const bool wraps = last.line < lastLine(last.block) || endsAtJoin();
    const bool beforeSpace = wraps && rowEnd > last.block.position()
        && last.block.document()->characterAt(rowEnd - 1).isSpace();
    if (beforeSpace)
        return rowEnd - 1;
    // Without a space, the end of a row that wraps is the start of the next,
    // which here may begin the next piece.
    return endsAtJoin() ? last.block.next().position() : rowEnd;
}

bool MoveByRow(QTextCursor &cursor, const QKeyEvent *event, std::optional<qreal> &column)
{
    const bool select = event->matches(QKeySequence::SelectNextLine)
        || event->matches(QKeySequence::SelectPreviousLine)
        || event->matches(QKeySequence::SelectStartOfLine)
        || event->matches(QKeySequence::SelectEndOfLine);
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const bool down = event->matches(QKeySequence::MoveToNextLine)
        || event->matches(QKeySequence::SelectNextLine);
    const bool up = event->matches(QKeySequence::MoveToPreviousLine)
        || event->matches(QKeySequence::SelectPreviousLine);
    const bool home = event->matches(QKeySequence::MoveToStartOfLine)
        || event->matches(QKeySequence::SelectStartOfLine);
    const bool end = event->matches(QKeySequence::MoveToEndOfLine)
        || event->matches(QKeySequence::SelectEndOfLine);
    if (!down && !up && !home && !end)
        return false;
    const Row row = Row::at(cursor.document(), cursor.position());
    if (home || end) {
        // Qt's End would stop at a join, after the row's trailing space.
        if (!row.isShared() && !row.endsAtJoin())
            return false;
        cursor.setPosition(home ? row.start() : row.endForCaret(), mode);
        return true;
    }
    // Every move by rows is taken here: Qt's keeps its column to a fraction
    // of a pixel, which its cursor tells only in whole pixels.
    if (!column)
        column = CaretX(cursor);
    const Row target = down ? row.next() : row.previous();
    // Up in the first row, Down in the last, goes nowhere in Qt's box, but
    // with Shift selects to the start or the end.
    if (!target.isValid()) {
        if (select) {
            cursor.movePosition(down ? QTextCursor::End : QTextCursor::Start, mode);
            // A move to the end, for Qt: the column is the caret's there.
            column = CaretX(cursor);
        }
        return true;
    }
    moveInRow(cursor, target, *column, mode);
    return true;
}

void KeepRowX(QTextCursor &cursor, qreal column)
{
    moveInRow(cursor, Row::at(cursor.document(), cursor.position()), column,
              cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

} // namespace textbox
