// SPDX-License-Identifier: GPL-3.0-or-later
#include "wraplayout.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The wrap a laid-out block keeps as its option: it marks the layouts made
// here, as against Qt's own (WrapAnywhere) that must be redone.
constexpr QTextOption::WrapMode OwnWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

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

} // namespace

QRectF WrapLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (block.isValid()) {
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() == 0 || layout->textOption().wrapMode() != OwnWrap)
            const_cast<WrapLayout *>(this)->layOut(block);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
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
    if (!withinOneBlock) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        m_blockCount = doc->blockCount();
        return;
    }
    const qreal oldHeight = blockBoundingRect(block).height();
    layOut(block);
    if (blockBoundingRect(block).height() == oldHeight)
        Q_EMIT updateBlock(block);
    else
        Q_EMIT update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}

// As Qt lays out a plain text block, but choosing the wrap line by line.
void WrapLayout::layOut(const QTextBlock &block)
{
    QTextDocument *doc = document();
    QTextLayout *layout = block.layout();
    const qreal margin = doc->documentMargin();
    // The box's width, as the text edit sets it (the frame is as wide).
    const qreal boxWidth = frameBoundingRect(nullptr).width();
    const qreal width = (boxWidth > 0 ? boxWidth : qreal(INT_MAX)) - 2 * margin;
    QTextOption byWord = doc->defaultTextOption();
    byWord.setWrapMode(OwnWrap);
    QTextOption anywhere = byWord;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    // Four times what a line holds of average characters: a word as long in
    // its narrowest letters still does not fit. (Zero-width marks alone
    // would, and are then broken anywhere.)
    const qreal averageWidth = qMax(QFontMetricsF(doc->defaultFont()).averageCharWidth(), qreal(1));
    const int scanLength = int(qMin(4 * width / averageWidth, qreal(1 << 20))) + 16;
    const QString text = block.text();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);

    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        layout->setTextOption(
            startsWithLongWord(text, breaks, line.textStart(), scanLength) ? anywhere : byWord);
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
    }
    layout->endLayout();
    layout->setTextOption(byWord);

    const int lineCount = doc->lineCount();
    const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != lineCount)
        Q_EMIT documentSizeChanged(documentSize());
}
