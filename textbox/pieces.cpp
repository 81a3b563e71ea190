// SPDX-License-Identifier: GPL-3.0-or-later
#include "pieces.h"

#include "breaks.h"
#include "laststep.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace textbox {

namespace {

// The last boundary of `type` at or before `at` in `window`, or 0.
qsizetype lastBoundary(QTextBoundaryFinder::BoundaryType type, QStringView window, qsizetype at)
{
    QTextBoundaryFinder boundaries(type, window.data(), window.size());
    boundaries.setPosition(at);
    if (boundaries.isAtBoundary())
        return at;
    return std::max<qsizetype>(boundaries.toPreviousBoundary(), 0);
}

// The last place in `window`, in the second half of a piece and at most at
// `at`, where spaces end and a letter or a digit begins: a line may always
// wrap there, unless the spaces follow an opening bracket. Found without the
// line-break properties of every character, which cost most of an opening.
qsizetype lastWordStart(QStringView window, qsizetype at)
{
    for (qsizetype i = at; i > PieceLength / 2; --i) {
        if (window[i - 1] != u' ' || !window[i].isLetterOrNumber())
            continue;
        qsizetype before = i - 1;
        while (before > 0 && window[before] == u' ')
            --before;
        if (window[before] != u' ' && window[before].category() != QChar::Punctuation_Open)
            return i;
    }
    return 0;
}

qsizetype lengthOf(const QTextBlock &block)
{
    return block.length() - 1;
}

// The neighbour in its line that `piece` joins, where it is short; else an
// invalid block.
QTextBlock partnerOf(const QTextBlock &piece)
{
    if (lengthOf(piece) >= PieceLength / 2)
        return {};
    const QTextBlock before = ContinuesLine(piece) ? piece.previous() : QTextBlock();
    const QTextBlock after = ContinuesLine(piece.next()) ? piece.next() : QTextBlock();
    const QTextBlock partner =
        !before.isValid() || (after.isValid() && lengthOf(after) < lengthOf(before)) ? after
                                                                                     : before;
    // An empty piece goes whatever its neighbour holds.
    if (!partner.isValid()
        || (lengthOf(piece) > 0 && lengthOf(piece) + lengthOf(partner) > LongestBlock))
        return {};
    return partner;
}

// Joins the piece at `position`, and then what it makes, while it is short.
void joinShortPieceAt(QTextCursor &cursor, int position)
{
    QTextBlock piece = cursor.document()->findBlock(position);
    for (QTextBlock partner = partnerOf(piece); partner.isValid(); partner = partnerOf(piece)) {
        const QTextBlock first = partner.blockNumber() < piece.blockNumber() ? partner : piece;
        // The later piece's soft break goes; the joined piece keeps the
        // break before the first, even where the first is empty.
        cursor.setPosition(first.position() + int(lengthOf(first)));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        RemoveKeepingBreaks(cursor);
        piece = cursor.block();
    }
}

} // namespace

qsizetype PieceEnd(QStringView run, qsizetype from)
{
    if (run.size() - from <= PieceLength)
        return run.size();
    // A little beyond the piece: whether its end is a boundary depends on
    // what follows.
    const QStringView window = run.sliced(from, std::min(run.size() - from, PieceLength + 16));
    if (const qsizetype word = lastWordStart(window, PieceLength); word > 0)
        return from + word;
    if (const qsizetype wrap = lastBoundary(QTextBoundaryFinder::Line, window, PieceLength);
        wrap > PieceLength / 2)
        return from + wrap;
    if (const qsizetype character =
            lastBoundary(QTextBoundaryFinder::Grapheme, window, PieceLength);
        character > 0)
        return from + character;
    // One character of thousands of combining marks: at least a surrogate
    // pair stays whole.
    return from + PieceLength - (window[PieceLength - 1].isHighSurrogate() ? 1 : 0);
}

void CutIntoPieces(QTextDocument *document, int first, int last)
{
    const QTextBlock stop = document->findBlockByNumber(last).next();
    for (QTextBlock block = document->findBlockByNumber(first); block.isValid() && block != stop;) {
        const QTextBlock next = block.next();
        if (block.length() - 1 > LongestBlock) {
            const QString text = block.text();
            std::vector<qsizetype> ends;
            for (qsizetype from = PieceEnd(text, 0); from < text.size();
                 from = PieceEnd(text, from))
                ends.push_back(from);
            // From the last, so that the positions before stay as they were.
            QTextCursor cursor(document);
            for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
                cursor.setPosition(block.position() + int(*end));
                cursor.insertBlock(BreakFormat(BlockBreak::Soft));
            }
        }
        block = next;
    }
}

void CutIntoPiecesWithLastEdit(QTextCursor &cursor, int first, int last)
{
    QTextDocument *document = cursor.document();
    const QTextBlock stop = document->findBlockByNumber(last).next();
    bool tooLong = false;
    for (QTextBlock block = document->findBlockByNumber(first); block.isValid() && block != stop;
         block = block.next())
        tooLong = tooLong || block.length() - 1 > LongestBlock;
    if (!tooLong)
        return;
    const JoiningLastStep joining(cursor);
    CutIntoPieces(document, first, last);
}

bool JoinShortPieces(QTextDocument *document, int from, int to)
{
    const int end = document->characterCount() - 1;
    from = std::min(from, end);
    to = std::min(to, end);
    if (!partnerOf(document->findBlock(from)).isValid()
        && !partnerOf(document->findBlock(to)).isValid())
        return false;
    QTextCursor cursor(document);
    // Moves with the text, as a join at `to` may move it.
    QTextCursor start(document);
    start.setPosition(from);
    cursor.beginEditBlock();
    joinShortPieceAt(cursor, to);
    joinShortPieceAt(cursor, start.position());
    cursor.endEditBlock();
    return true;
}

} // namespace textbox
