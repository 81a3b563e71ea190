// SPDX-License-Identifier: GPL-3.0-or-later
#include "wraplayout.h"

#include "breaks.h"
#include "pieces.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace textbox {

namespace {

// The wrap a laid-out block keeps as its option: it marks the layouts made
// here, as against Qt's own (WrapAnywhere) that must be redone.
constexpr QTextOption::WrapMode OwnWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
// The wrap that marks a piece laid out here against rows of the piece before
// it that are no more: it is to be laid out again.
constexpr QTextOption::WrapMode Stale = QTextOption::WordWrap;
// The wrap that marks a piece laid out here whose rows may be laid out
// against rows that are no more: a piece before it in its line is to be
// laid out again. It is, first, before this one is taken as it is.
constexpr QTextOption::WrapMode MaybeStale = QTextOption::ManualWrap;
// The wrap of Qt's own layout, the document's, which no layout here keeps.
constexpr QTextOption::WrapMode QtsWrap = QTextOption::WrapAnywhere;

// The user state of a piece whose last word goes on into the next pieces,
// and that was laid out with as much of it as a row holds: an edit there
// lays it out again.
constexpr int LaidOutWithWordGoingOn = 1;

// The pieces laid out before one far into a line, at most. Laying out takes
// time by the character, so they are counted in characters.
constexpr qsizetype MostPiecesBefore = 32 * 1024 / PieceLength;

void markWrap(const QTextBlock &block, QTextOption::WrapMode mode)
{
    QTextOption option = block.layout()->textOption();
    option.setWrapMode(mode);
    block.layout()->setTextOption(option);
}

QTextOption::WrapMode wrapOf(const QTextBlock &block)
{
    return block.layout()->textOption().wrapMode();
}

// The pieces of the line after `block` that are laid out here, as many as
// a walk back reaches, marked to be looked at again: they were laid out
// against `block` as it was.
void markMaybeStale(QTextBlock block)
{
    for (qsizetype i = 0; i < MostPiecesBefore; ++i) {
        block = block.next();
        if (!ContinuesLine(block) || block.layout()->lineCount() == 0 || wrapOf(block) != OwnWrap)
            return;
        markWrap(block, MaybeStale);
    }
}

// The pieces from `block` on marked MaybeStale, now known to be laid out
// against the rows that are.
void clearMaybeStale(QTextBlock block)
{
    for (; ContinuesLine(block) && wrapOf(block) == MaybeStale; block = block.next())
        markWrap(block, OwnWrap);
}

// Whether the word at `from` certainly does not fit on a line: no break
// opportunity within `scanLength` characters, more than a line holds. Looks
// no further, so a long word costs no more per line than the line itself.
bool startsWithLongWord(const QString &text, QTextBoundaryFinder &breaks, int from, int scanLength)
{
    if (text.size() - from <= scanLength)
        return false;
    for (int pos = from + 1; pos <= from + scanLength; ++pos) {
        breaks.setPosition(pos);
        // Qt also breaks after any space but a no-break one.
        if (breaks.isAtBoundary()
            || (text.at(pos - 1).isSpace() && text.at(pos - 1) != QChar::Nbsp))
            return false;
    }
    return true;
}

// Whether a line may wrap between the end of `before` and the start of
// `after`.
bool mayWrapBetween(const QString &before, const QString &after)
{
    constexpr qsizetype Context = 16;
    const QString around = before.right(Context) + after.left(Context);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, around);
    breaks.setPosition(std::min(before.size(), Context));
    return breaks.isAtBoundary();
}

// Where `text`, a piece's, begins its last word when that word goes on in
// the pieces after it (where they meet is no place to wrap); else -1.
int startOfWordGoingOn(const QTextBlock &piece, const QString &text)
{
    const QTextBlock next = piece.next();
    if (!ContinuesLine(next) || mayWrapBetween(text, next.text()))
        return -1;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(text.size());
    return int(std::max<qsizetype>(breaks.toPreviousBoundary(), 0));
}

// The rest of the last word of `piece` in the pieces after it, as far as
// `most` characters.
QString textGoingOn(const QTextBlock &piece, qsizetype most)
{
    QString rest;
    for (QTextBlock next = piece.next(); ContinuesLine(next) && rest.size() < most;
         next = next.next()) {
        const QString text = next.text();
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        const qsizetype wordEnd = std::max<qsizetype>(breaks.toNextBoundary(), 0);
        rest += QStringView(text).left(std::min(wordEnd, most - rest.size()));
        if (wordEnd < text.size() || mayWrapBetween(text, next.next().text()))
            break;
    }
    return rest;
}

bool laidOutHere(const QTextBlock &block)
{
    return block.layout()->lineCount() > 0 && wrapOf(block) == OwnWrap;
}

// Read without the block's text, which is copied whole.
bool endsWithLineSeparator(const QTextBlock &block)
{
    return block.length() > 1
        && block.document()->characterAt(block.position() + block.length() - 2)
        == QChar::LineSeparator;
}

// Whether `block`'s lines were laid out here, if maybe against rows that are
// no more.
bool linesLaidOutHere(const QTextBlock &block)
{
    return block.layout()->lineCount() > 0 && wrapOf(block) != QtsWrap;
}

// The pieces before a change at `from` laid out with the text of a word
// that goes on in it, marked to be laid out again: those that end at most
// `reach` characters before it (the text going on they took).
void markWordGoingOnStale(const QTextDocument *document, int from, qsizetype reach)
{
    QTextBlock block = document->findBlock(from);
    for (qsizetype distance = from - block.position(); ContinuesLine(block) && distance <= reach;
         block = block.previous()) {
        const QTextBlock before = block.previous();
        if (before.userState() == LaidOutWithWordGoingOn && laidOutHere(before))
            markWrap(before, Stale);
        distance += before.length() - 1;
    }
}

// Where the last row of a laid-out block ends, from the row's start,
// trailing spaces and all.
qreal rowEnd(const QTextBlock &block, qreal margin)
{
    const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
    return last.cursorToX(last.textStart() + last.textLength()) - margin;
}

// Where the last row of a laid-out block ended when it was laid out, from
// what the layout keeps of it: once the block's text has changed, measuring
// its old lines in the new text may give the end the new lines have.
qreal laidOutRowEnd(const QTextBlock &block)
{
    const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
    return last.x() + last.horizontalAdvance();
}

struct Row
{
    qreal width = 0; // of a whole row
    qreal margin = 0;
    int scanLength = 0; // see startsWithLongWord
};

Row rowOf(const QPlainTextDocumentLayout &layout)
{
    const QTextDocument *doc = layout.document();
    const qreal margin = doc->documentMargin();
    // The box's width, as the text edit sets it (the frame is as wide).
    const qreal boxWidth = layout.frameBoundingRect(nullptr).width();
    const qreal width = (boxWidth > 0 ? boxWidth : qreal(INT_MAX)) - 2 * margin;
    // Four times what a line holds of average characters: a word as long in
    // its narrowest letters still does not fit. (Zero-width marks alone
    // would, and are then broken anywhere.)
    const qreal averageWidth = qMax(QFontMetricsF(doc->defaultFont()).averageCharWidth(), qreal(1));
    return {width, margin, int(qMin(4 * width / averageWidth, qreal(1 << 20))) + 16};
}

// Where the lines of `layout` end, those before `end`.
QList<int> lineEndsBefore(const QTextLayout &layout, int end)
{
    QList<int> ends;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textStart() + line.textLength() < end)
            ends << line.textStart() + line.textLength();
    }
    return ends;
}

// Lays out `text`'s lines in `layout`, the first from `start` in a row the
// piece before has begun, a line that holds one of `ends` ending there.
// False where the first line's text does not fit there (then the row is not
// to be shared).
bool layOutLines(QTextLayout *layout, const QString &text, QTextBoundaryFinder &breaks,
                 const Row &row, qreal start, const QTextOption &byWord,
                 const QTextOption &anywhere, bool wordGoesOn, const QList<int> &ends)
{
    qreal height = 0;
    bool fits = true;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const bool first = line.lineNumber() == 0;
        if (first && start > 0) {
            // A word that does not fit in the rest of the row is not broken
            // there, but starts the next; one the row began with goes on as
            // in one block, broken anywhere only if longer than a row.
            QTextOption wordWhole = byWord;
            wordWhole.setWrapMode(QTextOption::WordWrap);
            layout->setTextOption(wordGoesOn ? byWord : wordWhole);
        } else {
            const bool longWord =
                startsWithLongWord(text, breaks, line.textStart(), row.scanLength);
            layout->setTextOption(longWord ? anywhere : byWord);
        }
        line.setLeadingIncluded(true);
        const qreal indent = first ? start : 0;
        line.setLineWidth(row.width - indent);
        line.setPosition(QPointF(row.margin + indent, height));
        // As wide as its text before the end, spaces and all (a space at a
        // row's end takes no room), and a fraction of the next letter.
        const auto end = std::upper_bound(ends.begin(), ends.end(), line.textStart());
        if (end != ends.end() && *end < line.textStart() + line.textLength())
            line.setLineWidth(line.cursorToX(*end) - line.x() + 0.5);
        // Its natural width holds trailing spaces only where they fit.
        if (first && start > 0 && line.naturalTextWidth() > row.width - start) {
            fits = false;
            break;
        }
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
    }
    layout->endLayout();
    layout->setTextOption(byWord);
    return fits;
}

} // namespace

// As Qt's layout asks the view to draw everything again.
void WrapLayout::updateAll()
{
    Q_EMIT update(QRectF(0., -document()->documentMargin(), 1000000000., 1000000000.));
}

bool WrapLayout::SharesFirstRow(const QTextBlock &block)
{
    // A piece that ends with a line separator ends with an empty row, which
    // the next one's first row is.
    return ContinuesLine(block) && laidOutHere(block)
        && (block.layout()->lineAt(0).x() > block.document()->documentMargin()
            || endsWithLineSeparator(block.previous()));
}

QRectF WrapLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    auto *self = const_cast<WrapLayout *>(this);
    self->ensureLaidOut(block);
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    // Its last row is the next piece's.
    const QTextBlock next = block.next();
    if (ContinuesLine(next)) {
        self->ensureLaidOut(next);
        if (SharesFirstRow(next)) {
            const QTextLayout *layout = block.layout();
            // Not none where that row is its only one: Qt's box takes a
            // block with no height for one it cannot show, and would not
            // scroll to a caret in it. Too little to move a pixel.
            constexpr qreal AlmostNone = 1e-9;
            rect.setHeight(std::max(layout->lineAt(layout->lineCount() - 1).y(), AlmostNone));
        }
    }
    return rect;
}

void WrapLayout::ensureLaidOut(const QTextBlock &block)
{
    if (laidOutHere(block))
        return;
    QTextBlock first = block;
    for (qsizetype i = 0;
         i < MostPiecesBefore && ContinuesLine(first) && !laidOutHere(first.previous()); ++i)
        first = first.previous();
    Change change;
    // One laid out again that ends where it did leaves those after it as
    // they are.
    for (QTextBlock piece = first;; piece = piece.next()) {
        if (!laidOutHere(piece))
            change |= layOut(piece);
        if (piece == block)
            break;
    }
    // Told once all are laid out: the view asks again at once. Laid out as
    // it is about to be shown, what was shown of the blocks beside it may
    // have been drawn where they no longer are.
    if (change.size)
        Q_EMIT documentSizeChanged(documentSize());
    if (change.beside)
        updateAll();
}

// An edit within one block: Qt's layout would lay the block out with its own
// wrap before this one does it again, twice the work on every key typed into
// a long line. This is Qt's own handling of that case, with one layout.
void WrapLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(from);
    const bool withinOneBlock =
        block == doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1))
        && doc->blockCount() == m_blockCount && block.isValid() && block.length() > 0;
    markWordGoingOnStale(doc, from, m_scanLength);
    if (!withinOneBlock) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        m_blockCount = doc->blockCount();
        return;
    }
    // Its height read from its own lines, those before it laid out first:
    // the next piece, laid out against this one's lines before they are
    // laid out again, would start its first row where this one's old last
    // row ends in the new text.
    ensureLaidOut(block);
    const auto height = [&] { return block.layout()->boundingRect().height(); };
    const qreal oldHeight = height();
    const Change change = layOut(block);
    if (change.size)
        Q_EMIT documentSizeChanged(documentSize());
    if (!change.beside && height() == oldHeight)
        Q_EMIT updateBlock(block);
    else
        updateAll();
}

// As Qt lays out a plain text block, but choosing the wrap line by line.
WrapLayout::Change WrapLayout::layOut(const QTextBlock &block)
{
    QTextDocument *doc = document();
    QTextLayout *layout = block.layout();
    const QString text = block.text();
    QTextOption byWord = doc->defaultTextOption();
    byWord.setWrapMode(OwnWrap);
    QTextOption anywhere = byWord;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const Row row = rowOf(*this);
    m_scanLength = row.scanLength;

    // A stale piece's rows end where those after it were laid out against.
    const bool wasLaidOut = linesLaidOutHere(block);
    const qreal endBefore = wasLaidOut ? laidOutRowEnd(block) : -1;
    const bool sharedBefore = SharesFirstRow(block);

    // Where the piece before ends its last row, the first words of this one
    // go on in it as they would in one block: a word broken anywhere goes
    // on broken; a word that does not fit, or that takes a row of its own,
    // starts the next row.
    const QTextBlock previous = block.previous();
    qreal start = 0;
    bool wordGoesOn = false;
    if (ContinuesLine(block) && laidOutHere(previous)) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        wordGoesOn = !mayWrapBetween(previous.text(), text);
        if (wordGoesOn || !startsWithLongWord(text, breaks, 0, row.scanLength))
            start = rowEnd(previous, row.margin);
    }
    const auto layOutAs = [&](QTextLayout *into, const QString &what, const QList<int> &ends) {
        QTextBoundaryFinder whatBreaks(QTextBoundaryFinder::Line, what);
        if (start >= row.width
            || !layOutLines(into, what, whatBreaks, row, start, byWord, anywhere, wordGoesOn, ends))
            layOutLines(into, what, whatBreaks, row, 0, byWord, anywhere, false, ends);
    };
    layOutAs(layout, text, {});
    // A last word that goes on in the next pieces wraps as in one block:
    // the piece is laid out again to end its rows where it does with as
    // much of the word as a row holds.
    const int wordStart = startOfWordGoingOn(block, text);
    const bool wordGoesOnInNext = wordStart > layout->lineAt(layout->lineCount() - 1).textStart();
    QTextBlock(block).setUserState(wordGoesOnInNext ? LaidOutWithWordGoingOn : -1);
    if (wordGoesOnInNext) {
        const QString whole = text + textGoingOn(block, row.scanLength);
        QTextLayout probe(whole, doc->defaultFont());
        layOutAs(&probe, whole, {});
        const QList<int> ends = lineEndsBefore(probe, int(text.size()));
        if (ends != lineEndsBefore(*layout, int(text.size())))
            layOutAs(layout, text, ends);
    }

    const bool shares = SharesFirstRow(block);
    const int lineCount = doc->lineCount();
    setLineCount(block);
    if (ContinuesLine(block))
        setLineCount(previous);

    const bool endMoved = !wasLaidOut || laidOutRowEnd(block) != endBefore;
    const QTextBlock next = block.next();
    if (endMoved && ContinuesLine(next)) {
        // Marked to be laid out here again, its lines kept: cleared, Qt's
        // layout would lay it out its own way first wherever it looks.
        markWrap(next, Stale);
        markMaybeStale(next);
    } else {
        clearMaybeStale(next);
    }
    // The view's scroll range counts the rows of its last screen, which a
    // shared row changes.
    return {doc->lineCount() != lineCount || shares != sharedBefore,
            shares != sharedBefore || (endMoved && ContinuesLine(next))};
}

// A block's rows: its lines, but for a last one that the next piece's
// first row takes.
void WrapLayout::setLineCount(QTextBlock block)
{
    if (!block.isVisible()) {
        block.setLineCount(0);
        return;
    }
    if (!laidOutHere(block))
        return; // counted when it is
    const int lines = block.layout()->lineCount();
    block.setLineCount(SharesFirstRow(block.next()) ? lines - 1 : lines);
}

} // namespace textbox
