// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a text box's document forgets and the page must keep: the form of
// each line break. The document turns CR LF, LF, CR, U+2029 and the frame
// markers U+FDD0 and U+FDD1 alike into one block break, so each block keeps
// the break that comes before it in its block format, which undo and redo
// keep with it. A long line is held as several blocks (pieces) joined by a
// soft break, which is nothing in the text.
//
// Held before the block, not after it: a block split by Enter keeps its
// format in its first half, and a block joined to the one before it (by
// Backspace) goes with its break; either way the record stays with the
// break it describes.

#include <QString>
#include <QStringView>
#include <QTextCursor>

#include <optional>

class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

enum class BlockBreak {
    Default, // none recorded: the box's own form
    CrLf,
    Lf,
    Cr,
    ParagraphSeparator, // U+2029
    FrameStart, // U+FDD0
    FrameEnd, // U+FDD1
    Soft, // a join between two pieces of one line
};

// The characters a break stands for in the text; empty for a soft one.
QStringView TextOf(BlockBreak kind);

// The break of the form CR LF, LF or CR.
BlockBreak BlockBreakFor(QStringView lineBreak);

// The break recorded before `block`, or Default.
BlockBreak BreakBefore(const QTextBlock &block);
// Whether `block` is a piece that goes on with the line of the one before.
bool ContinuesLine(const QTextBlock &block);
// The characters of the break before `block` in the text, Default as
// `defaultBreak`.
QStringView BreakTextBefore(const QTextBlock &block, BlockBreak defaultBreak);

QTextBlockFormat FormatFor(BlockBreak kind);

// The first line break in `text` at or after `from`, as the document would
// see one; `length` is 0 where there is none, at the end of the text.
struct BreakInText
{
    qsizetype position = 0;
    qsizetype length = 0;
    BlockBreak kind = BlockBreak::Default;
};
BreakInText FindBreak(QStringView text, qsizetype from);

// `text` with every line break (CR LF, a lone CR, LF) as `lineBreak`;
// U+2028 and U+2029 stay as they are.
QString WithEveryBreakAs(QStringView text, QStringView lineBreak);

// The text between two positions of a document, each break as recorded
// (Default as `defaultBreak`), soft ones as nothing.
QString TextBetween(const QTextDocument *document, int from, int to, BlockBreak defaultBreak);

// Keeps the break before a removal. Qt's document removes a block that a
// removal empties together with the break after it, whole, and the next
// block takes its place with that block's own break: the break before the
// removal, which the text keeps, would be lost (a line would join the one
// before it). Made from a cursor whose selection is about to be removed;
// restore() then gives the block where the removal began its break back,
// as part of the edit that removed it.
class BreakKeeper
{
public:
    BreakKeeper() = default;
    explicit BreakKeeper(const QTextCursor &removal);

    // Whether the removal loses the break unless it is given back.
    bool losesBreak() const;
    void restore() const;

private:
    // Where a block starts that the removal takes whole, kept there
    // whatever the edit inserts.
    std::optional<QTextCursor> m_start;
    int m_end = -1;
    BlockBreak m_kept = BlockBreak::Default;
};

// Removes the cursor's selection as one undoable step, keeping the break
// before it.
void RemoveKeepingBreaks(QTextCursor &cursor);

// Appends `text` to a document being filled (undo off): Qt's own
// insertion, fastest, then each break recorded that is not `defaultBreak`,
// and long lines cut into pieces. An empty document is filled whole with
// one such edit.
void FillDocument(QTextDocument *document, const QString &text, BlockBreak defaultBreak);

// Where a part of `text` to be filled, from `from` and about `length`
// characters long, ends: after a line break (never between a CR and its
// LF), or within a line far longer than that.
qsizetype FillingEnd(QStringView text, qsizetype from, qsizetype length);

