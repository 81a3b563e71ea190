// SPDX-License-Identifier: GPL-3.0-or-later
#include "pieces.h"

#include "blockbreaks.h"
#include "undosteps.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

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
                cursor.insertBlock(FormatFor(BlockBreak::Soft));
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
