// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextDocumentLayout>

namespace textbox {

// Lays out a text box's lines as Qt's "at word boundaries, or anywhere" wrap
// does (a word longer than the line is broken), in time linear in the length
// of a line. Qt's own wrap measures, for every line, the whole rest of the
// word it starts with before it falls back to breaking anywhere: a pasted
// line of a million characters with no break opportunity (a minified script,
// a data URI) took minutes. Here a line that starts inside such a word is
// broken anywhere straight away.
//
// The pieces of a long line (pieces.h) are laid out as one text: a piece's
// first words go on in the row where the piece before it ends, as far as
// they fit, so that the line wraps where one block would. That row then
// belongs to the later piece (its block's rectangle holds it, and its
// block's line count); the earlier piece's last line is drawn in it.
//
// The document's own option should be WrapAnywhere, so that Qt's layout,
// where it still runs (a change across blocks), is cheap; every block is
// laid out again here before anyone reads it.
class WrapLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Whether `block`, a piece, starts in the row where the piece before it
    // ends (false for any block not laid out yet).
    static bool SharesFirstRow(const QTextBlock &block);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lays out `block` if it is not, with the pieces before it in its line
    // that are not either, a few tens of thousands of characters at most:
    // far into a line never laid out, its wrap is taken up there, and comes
    // right as the pieces before it are laid out.
    void ensureLaidOut(const QTextBlock &block);
    // What laying a block out changed: the document's rows (`size`), or
    // the blocks beside it (`beside`: where its last row ends, or whether
    // its first row is the previous piece's; the piece after it is then laid
    // out again when next asked).
    struct Change
    {
        bool size = false;
        bool beside = false;
        Change &operator|=(const Change &other)
        {
            size = size || other.size;
            beside = beside || other.beside;
            return *this;
        }
    };
    // Lays out `block`; the caller tells the view what changed.
    Change layOut(const QTextBlock &block);
    void setLineCount(QTextBlock block);
    void updateAll();

    // The document's block count as Qt's layout last saw it.
    int m_blockCount = 1;
    // How far the last piece laid out looked into the pieces after it.
    int m_scanLength = 0;
};

} // namespace textbox
