// SPDX-License-Identifier: GPL-3.0-or-later
#include "joins.h"

#include "breaks.h"
#include "keys.h"
#include "pieces.h"

#include <QKeyEvent>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace textbox {

namespace {

// Whether Qt's word moves and selections take `c` for punctuation that
// parts words.
bool IsWordSeparator(QChar c)
{
    // The underscore is not in the list, so foo_bar counts as one word, while foo-bar is parted at
    // the hyphen.
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

// Qt counts a block's separator in its length: a block at 10 with five characters has length 6 and
// ends at 15, and an empty block ends where it starts.
int endOf(const QTextBlock &block)
{
    return block.position() + block.length() - 1;
}

// Where something found in a stretch lies; widens the stretch while the
// answer lies at its edge rather than at the line's. `find` returns an
// offset in the stretch's text.
template <typename Find>
int findInLine(const QTextDocument *document, int position, bool forward, Find find)
{
    LineStretch stretch(document, position);
    // Each round runs `find` afresh on the wider text, so it must take its start from the stretch
    // it is given and keep no offset from an earlier round. The loop ends because widen() returns
    // false once the stretch holds the whole line.
    for (;;) {
        const qsizetype found = find(stretch);
        // An answer at the stretch's edge may only mean that the text ran out in the middle of a
        // word. At the line's own edge it is final.
        const bool atStretchEdge = forward
            ? found >= stretch.text().size() && !stretch.reachesLineEnd()
            : found <= 0 && !stretch.reachesLineStart();
        // positionOf() needs an offset within the text: a negative one would look up piece -1.
        if (!atStretchEdge || !stretch.widen())
            return stretch.positionOf(std::clamp<qsizetype>(found, 0, stretch.text().size()));
    }
}

// The character before the cursor (after it, `forward`) selected; no
// selection at the document's start (end).
QTextCursor characterBeside(const QTextCursor &cursor, bool forward)
{
    QTextCursor character(cursor);
    character.clearSelection();
    character.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                           QTextCursor::KeepAnchor);
    return character;
}

// A Backspace or Delete that removes the break after an empty line: Qt's
// document would keep the next line's break in place of the one before
// the empty line.
bool deleteBreakAfterEmptyLine(QTextCursor &cursor, bool forward)
{
    QTextCursor character = characterBeside(cursor, forward);
    if (!BreakKeeper(character).losesBreak())
        return false;
    RemoveKeepingBreaks(character);
    cursor.setPosition(character.position());
    return true;
}

} // namespace

bool KeyAtJoin(QTextCursor &cursor, const QKeyEvent *event, bool overwrite)
{
    // With a selection, both flags are false, so a plain Backspace or Delete falls through to the
    // last branch and is left to Qt.
    const QTextDocument *document = cursor.document();
    const bool backspace = IsBackspace(event) && !cursor.hasSelection();
    const bool del = event->matches(QKeySequence::Delete) && !cursor.hasSelection();
    if (event->matches(QKeySequence::MoveToNextWord)
        || event->matches(QKeySequence::MoveToPreviousWord)) {
        cursor.setPosition(
            WordMove(document, cursor.position(), event->matches(QKeySequence::MoveToNextWord)));
    } else if (event->matches(QKeySequence::SelectNextWord)
               || event->matches(QKeySequence::SelectPreviousWord)) {
        cursor.setPosition(
            WordMove(document, cursor.position(), event->matches(QKeySequence::SelectNextWord)),
            QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)
               || event->matches(QKeySequence::DeleteEndOfWord)) {
        // With a selection, the key removes just that; without one, the word is selected first,
        // and both go through the same removal.
        if (!cursor.hasSelection())
            cursor.setPosition(WordMove(document, cursor.position(),
                                        event->matches(QKeySequence::DeleteEndOfWord)),
                               QTextCursor::KeepAnchor);
        cursor = SpanningJoins(cursor);
        RemoveKeepingBreaks(cursor);
    } else if (event->matches(QKeySequence::DeleteEndOfLine) && !cursor.hasSelection()) {
        // To the end of the line, across its joins: as Qt's box deletes to
        // the end of its block.
        QTextBlock last = cursor.block();
        // Only the pieces after the caret matter here, so the line's start is not looked for.
        while (ContinuesLine(last.next()))
            last = last.next();
        cursor.setPosition(endOf(last), QTextCursor::KeepAnchor);
        cursor = SpanningJoins(cursor);
        RemoveKeepingBreaks(cursor);
    } else if (backspace && JoinFollows(document, cursor.position() - 1)) {
        // The character before the join, as a single deletion: undo merges
        // it with the Backspaces after it, not with those before the join.
        cursor.setPosition(cursor.position() - 1);
        // With pieces "abc" at 0 and "def" at 4, a Backspace at 4 steps over the join to 3 and
        // deletes the c. Deleting straight from 4 would take the join instead.
        cursor.deletePreviousChar();
    } else if (del && JoinFollows(document, cursor.position())) {
        // The mirror of the Backspace: Delete at 3, before the join, steps to 4 and removes the d.
        // The caret stays after the join.
        cursor.setPosition(cursor.position() + 1);
        cursor.deleteChar();
    } else if (backspace || del) {
        // The join cases must come before this one; here the neighbouring character is not a join.
        // `del` serves as the direction, since just one of the two flags is set.
        if (!deleteBreakAfterEmptyLine(cursor, del))
            return false; // Qt's own deletion does
    } else if (TypesText(event) && cursor.block().length() - 1 >= LongestBlock) {
        // One edit block makes the overwritten character, the typed text and the cuts a single
        // undo step. With pieces of 512, a block of 2048 characters is still whole; one more makes
        // it 2049, which CutIntoPieces splits.
        cursor.beginEditBlock();
        // At a block's end the next character is the separator, and deleting it would merge two
        // blocks. A selection is replaced by insertText() itself.
        if (overwrite && !cursor.hasSelection() && !cursor.atBlockEnd())
            cursor.deleteChar();
        cursor.insertText(event->text());
        CutIntoPieces(cursor.document(), cursor.blockNumber(), cursor.blockNumber());
        cursor.endEditBlock();
    } else {
        return false;
    }
    return true;
}

void StepOverJoin(QTextCursor &cursor, int before, bool collapsed)
{
    const QTextDocument *document = cursor.document();
    const int after = cursor.position();
    const QTextCursor::MoveMode mode =
        cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // With pieces "abc" at 0 and "def" at 4: a move from 4 to 3 crossed just the join and goes on
    // to 2, and one from 3 to 4 goes on to 5. A move from 2 to 3 stops before the join and is put
    // at 4; this last case holds even when the move only ended a selection.
    if (!collapsed && after == before - 1 && JoinFollows(document, after))
        cursor.movePosition(QTextCursor::PreviousCharacter, mode);
    else if ((!collapsed && after == before + 1 && JoinFollows(document, before))
             || (after > before && JoinFollows(document, after)))
        cursor.movePosition(QTextCursor::NextCharacter, mode);
}

bool JoinFollows(const QTextDocument *document, int position)
{
    // Callers ask about the position before the cursor, which is -1 at the document's start.
    if (position < 0)
        return false;
    const QTextBlock block = document->findBlock(position);
    return block.isValid() && position == endOf(block) && ContinuesLine(block.next());
}

QTextCursor SpanningJoins(QTextCursor cursor)
{
    if (!cursor.hasSelection())
        return cursor;
    const QTextDocument *document = cursor.document();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    // A start right after a join has that join at start - 1. For the middle piece of "abc", "def",
    // "ghi", the selection 4 to 7 becomes 3 to 8 and takes in both joins.
    if (JoinFollows(document, start - 1))
        --start;
    if (JoinFollows(document, end))
        ++end;
    // The anchor is set first and the position second, so a selection made backwards stays
    // backwards.
    const bool forward = cursor.anchor() <= cursor.position();
    cursor.setPosition(forward ? start : end);
    cursor.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    return cursor;
}

std::pair<int, int> LineAround(const QTextDocument *document, int position)
{
    QTextBlock first = document->findBlock(position);
    QTextBlock last = first;
    // A soft break belongs to the later piece. So going back tests the block itself, while going
    // on tests the block after it.
    while (ContinuesLine(first))
        first = first.previous();
    while (ContinuesLine(last.next()))
        last = last.next();
    return {first.position(), endOf(last)};
}

int WordMove(const QTextDocument *document, int position, bool forward)
{
    const auto [lineStart, lineEnd] = LineAround(document, position);
    if (position == (forward ? lineEnd : lineStart)) {
        // Into the next or the previous line, as Qt moves.
        QTextCursor cursor(const_cast<QTextDocument *>(document));
        // The cursor needs a non-const document, but it is only moved here and edits nothing.
        cursor.setPosition(position);
        cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
        return cursor.position();
    }
    return findInLine(document, position, forward, [&](const LineStretch &stretch) {
        QTextLayout layout(stretch.text());
        // Worked out anew for each stretch: pieces taken in on the left shift the offset of the
        // same position.
        const int from = int(stretch.offsetOf(position));
        return forward ? layout.nextCursorPosition(from, QTextLayout::SkipWords)
                       : layout.previousCursorPosition(from, QTextLayout::SkipWords);
    });
}

// Qt's own start and end of a word (QTextCursor's StartOfWord, EndOfWord):
// a run of characters between spaces and the punctuation Qt takes to part
// words, or a run of that punctuation.
int WordEdge(const QTextDocument *document, int position, bool forward)
{
    return findInLine(document, position, forward, [&](const LineStretch &stretch) -> qsizetype {
        const QString &text = stretch.text();
        const int length = int(text.size());
        int at = int(stretch.offsetOf(position));
        const auto isSeparator = [&](int i) { return IsWordSeparator(text.at(i)); };
        if (forward) {
            // In "foo, bar", 1 leads to 3 and the comma at 3 leads to 4. From the space at 4
            // neither loop moves, so the answer is 4.
            if (at < length && isSeparator(at)) {
                while (at < length && isSeparator(at))
                    ++at;
            } else {
                while (at < length && !text.at(at).isSpace() && !isSeparator(at))
                    ++at;
            }
            return at;
        }
        if (at == 0 || (at == length && (text.at(at - 1).isSpace() || isSeparator(at - 1))))
            return at;
        // Starting one character further on keeps a caret at a word's start where it is: in "foo
        // bar", 4 searches back from 5 and finds 4, not 0.
        const QTextLayout layout(text);
        return layout.previousCursorPosition(std::min(at + 1, length), QTextLayout::SkipWords);
    });
}

LineStretch::LineStretch(const QTextDocument *document, int position)
    : m_first(document->findBlock(position))
    , m_last(m_first)
{
    // With no pieces gathered yet, this takes in one neighbour on each side, where the line has
    // them, and fills the text even for a line of one piece.
    widen();
}

qsizetype LineStretch::offsetOf(int position) const
{
    // The piece before the first one that starts after `position` holds it. With "abc" at 0 and
    // "def" at 4, position 5 gives 3 + 5 - 4 = 4, and both sides of the join, 3 and 4, give offset
    // 3.
    const auto piece =
        std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position,
                         [](int at, const QTextBlock &block) { return at < block.position(); });
    const qsizetype index = std::max<qsizetype>(piece - m_pieces.cbegin() - 1, 0);
    return m_starts.at(index) + position - m_pieces.at(index).position();
}

int LineStretch::positionOf(qsizetype offset) const
{
    // Where an empty piece shares its offset with the next, the last of them is taken.
    const qsizetype index =
        std::upper_bound(m_starts.cbegin(), m_starts.cend(), offset) - m_starts.cbegin() - 1;
    return m_pieces.at(index).position() + int(offset - m_starts.at(index));
}

bool LineStretch::reachesLineStart() const
{
    return !ContinuesLine(m_first);
}

bool LineStretch::reachesLineEnd() const
{
    return !ContinuesLine(m_last.next());
}

bool LineStretch::widen()
{
    // In the middle of a long line the stretch grows from 1 piece to 3, 9, 27, so even a very long
    // word needs few rounds.
    const qsizetype count = std::max<qsizetype>(m_pieces.size(), 1);
    bool widened = false;
    // `widened` is set in the loop's step, so it turns true only once a piece has really been
    // taken in.
    for (qsizetype i = 0; i < count && ContinuesLine(m_first); ++i, widened = true)
        m_first = m_first.previous();
    for (qsizetype i = 0; i < count && ContinuesLine(m_last.next()); ++i, widened = true)
        m_last = m_last.next();
    if (widened || m_pieces.isEmpty())
        gather();
    return widened;
}

void LineStretch::gather()
{
    m_pieces.clear();
    m_starts.clear();
    m_text.clear();
    // `m_last` must be reachable from `m_first` by next(), or the loop would not stop there. The
    // joins add no character to the text, so offsets fall behind positions by one for each join
    // passed.
    for (QTextBlock block = m_first;; block = block.next()) {
        m_pieces.append(block);
        m_starts.append(m_text.size());
        m_text += block.text();
        if (block == m_last)
            break;
    }
}

} // namespace textbox
