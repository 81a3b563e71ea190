// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextDocumentLayout>

class QTextBoundaryFinder;

// Lays out a text box's lines as Qt's "at word boundaries, or anywhere" wrap
// does (a word longer than the line is broken), in time linear in the length
// of a line. Qt's own wrap measures, for every line, the whole rest of the
// word it starts with before it falls back to breaking anywhere: a pasted
// line of a million characters with no break opportunity (a minified script,
// a data URI) took minutes. Here a line that starts inside such a word is
// broken anywhere straight away.
//
// The document's own option should be WrapAnywhere, so that Qt's layout,
// where it still runs (a change across blocks), is cheap; every block is
// laid out again here before anyone reads it.
class WrapLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOut(const QTextBlock &block);

    // The document's block count as Qt's layout last saw it.
    int m_blockCount = 1;
};
