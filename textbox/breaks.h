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

namespace textbox {

enum class BlockBreak {
    BoxForm, // none recorded: the form the box gives new breaks
    CrLf,
    Lf,
    Cr,
    ParagraphSeparator, // U+2029
    FrameStart, // U+FDD0
    FrameEnd, // U+FDD1
    Soft, // a join between two pieces of one line
};

// The characters a break stands for in the text; empty for a soft one, and
// for BoxForm, which only the box can tell.
QStringView BreakText(BlockBreak kind);

// The break of the form CR LF, LF or CR.
BlockBreak BlockBreakFor(QStringView lineBreak);

// The break recorded before `block`, or BoxForm.
BlockBreak BreakBefore(const QTextBlock &block);
// Whether `block` is a piece that goes on with the line of the one before.
bool ContinuesLine(const QTextBlock &block);
// The characters of the break before `block` in the text, BoxForm as
// `boxForm`.
QStringView BreakTextBefore(const QTextBlock &block, BlockBreak boxForm);

QTextBlockFormat BreakFormat(BlockBreak kind);

// The first line break in `text` at or after `from`, as the document would
// see one; `length` is 0 where there is none, at the end of the text.
struct BreakInText
{
    qsizetype position = 0;
    qsizetype length = 0;
    BlockBreak kind = BlockBreak::BoxForm;
};
BreakInText FindBreak(QStringView text, qsizetype from);

// `text` with every line break (CR LF, a lone CR, LF) as `lineBreak`;
// U+2028 and U+2029 stay as they are.
QString WithEveryBreakAs(QStringView text, QStringView lineBreak);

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
    BlockBreak m_kept = BlockBreak::BoxForm;
};

// Removes the cursor's selection as one undoable step, keeping the break
// before it.
void RemoveKeepingBreaks(QTextCursor &cursor);

} // namespace textbox
