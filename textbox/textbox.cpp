// SPDX-License-Identifier: GPL-3.0-or-later
#include "textbox.h"

#include "documenttext.h"
#include "joins.h"
#include "laststep.h"
#include "pieces.h"
#include "rows.h"
#include "wraplayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace textbox {

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    doc->setDocumentLayout(new WrapLayout(doc));
    // A new document takes the application's font, which a desktop theme
    // sets ("Sans 10"); the box's own font is the window's. (Qt keeps the
    // two in step on a change of font, not before one.)
    doc->setDefaultFont(font());
    // Before the box connects to it: what the box reports of a change (to a
    // screen reader) is in offsets that must already be those after it.
    // Blocks before the change keep theirs: typing near the end of a long
    // page costs no walk over the whole of it.
    connect(doc, &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                const int changed = document()->findBlock(position).blockNumber();
                m_blockOffsets.resize(std::clamp<qsizetype>(changed, 0, m_blockOffsets.size()));
                Widen(m_unweighed, position, removed, added);
                if (m_removedAround || removed > 0)
                    Widen(m_removedAround, position, removed, added);
                Widen(m_edited, position, removed, added);
            });
    setDocument(doc);
    m_undoSteps = std::make_unique<UndoSteps>(doc);
    connect(&m_fillTimer, &QTimer::timeout, this, [this] {
        if (!fillPart())
            m_fillTimer.stop();
    });
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at word boundaries, and a word longer than the box is broken
    // anywhere: WrapLayout does both. Qt's own layout, which WrapLayout
    // redoes, is then the cheap one.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Qt sets the scroll range from the rows of the last screen, counting a
    // layout's lines: a row that two pieces share it counts twice, and the
    // last rows could not be scrolled to. Made right as Qt sets it (before
    // it bounds the view's place to it), and again after any change of
    // size, which laying the last screen out may itself make.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TextBox::countSharedRowsOnce);
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TextBox::countSharedRowsOnce);
    // Setting the box up is no step of the user's to undo.
    document()->clearUndoRedoStacks();
}

QString TextBox::text() const
{
    finishFilling();
    return textBetween(0, document()->characterCount() - 1);
}

QString TextBox::textBetween(int from, int to) const
{
    return TextBetween(document(), from, to, m_newBreak);
}

void TextBox::setNewLineBreak(QStringView lineBreak)
{
    const BlockBreak kind = BlockBreakFor(lineBreak);
    if (kind == m_newBreak)
        return;
    // Breaks recorded as the box's own form keep the form they had.
    const QString kept = text();
    m_newBreak = kind;
    m_blockOffsets.clear();
    if (!kept.isEmpty())
        setText(kept);
}

void TextBox::keepBreaksApart()
{
    if (!m_edited)
        return;
    const auto [from, to] = *m_edited;
    const auto form = [this](const QTextBlock &block) {
        const BlockBreak kind = BreakBefore(block);
        return kind == BlockBreak::BoxForm ? m_newBreak : kind;
    };
    const QTextBlock last = document()->findBlock(to).next();
    QTextBlock block = document()->findBlock(from);
    if (block.previous().isValid())
        block = block.previous();
    for (; block.isValid(); block = block.next()) {
        if (block.length() == 1 && block.previous().isValid() && block.next().isValid()
            && form(block) == BlockBreak::Cr && form(block.next()) == BlockBreak::Lf) {
            QTextCursor apart(block.next());
            const JoiningLastStep joining(apart);
            apart.setBlockFormat(BreakFormat(BlockBreak::CrLf));
        }
        if (block == last)
            break;
    }
    m_edited.reset();
}

bool TextBox::atLineStart() const
{
    finishFilling();
    // A line break is never a character of a block: the text ends with one
    // where its last block is empty, unless that block is the first.
    for (QTextBlock last = document()->lastBlock(); last.length() == 1; last = last.previous()) {
        if (last == document()->firstBlock())
            return true;
        switch (BreakBefore(last)) {
        case BlockBreak::Soft:
            continue;
        case BlockBreak::ParagraphSeparator:
        case BlockBreak::FrameStart:
        case BlockBreak::FrameEnd:
            return false;
        default:
            return true;
        }
    }
    return false;
}

QTextDocumentFragment TextBox::fragmentOf(const QString &text, Breaks breaks) const
{
    // Where every line is short and every break would be of the box's own
    // form, as in a paste from another program, the fragment is Qt's own:
    // the document makes a block of CR LF and LF alike.
    const auto own = [&](BlockBreak kind) {
        const bool plainForm = kind == BlockBreak::CrLf || kind == BlockBreak::Lf;
        return plainForm && (breaks == Breaks::TakeOwnForm || kind == m_newBreak);
    };
    bool plain = own(m_newBreak);
    for (qsizetype from = 0; plain;) {
        const BreakInText found = FindBreak(text, from);
        plain = found.position - from <= LongestBlock && (found.length == 0 || own(found.kind));
        if (found.length == 0)
            break;
        from = found.position + found.length;
    }
    if (plain)
        return QTextDocumentFragment::fromPlainText(text);
    // Else built as a box is filled: each break made by the document
    // itself, then recorded where it is not the box's own, long lines cut.
    QTextDocument built;
    built.setUndoRedoEnabled(false);
    FillDocument(&built,
                 breaks == Breaks::TakeOwnForm ? WithEveryBreakAs(text, newLineBreak()) : text,
                 m_newBreak);
    return QTextDocumentFragment(&built);
}

void TextBox::insertAt(QTextCursor &cursor, const QString &text, Breaks breaks)
{
    cursor = SpanningJoins(cursor);
    const BreakKeeper keeper(cursor);
    const int first = document()->findBlock(cursor.selectionStart()).blockNumber();
    // As Qt inserts a paste, a fragment: undo groups it as one step.
    cursor.insertFragment(fragmentOf(text, breaks));
    keeper.restore();
    // Where the text joined the pieces around it, they may be too long now.
    CutIntoPiecesWithLastEdit(cursor, first, cursor.blockNumber());
}

void TextBox::insertBreak()
{
    QTextCursor cursor = SpanningJoins(textCursor());
    const BreakKeeper keeper(cursor);
    // At a join, the break goes right after it, and the join then goes: the
    // next piece starts the new line.
    if (!cursor.hasSelection() && JoinFollows(document(), cursor.position()))
        cursor.movePosition(QTextCursor::NextCharacter);
    const bool atJoin = !cursor.hasSelection() && JoinFollows(document(), cursor.position() - 1);
    cursor.insertBlock(BreakFormat(BlockBreak::BoxForm));
    keeper.restore();
    if (atJoin) {
        // Ends the piece before the join, which is not empty: Qt's document
        // then keeps that piece's own break.
        QTextCursor join(cursor);
        join.setPosition(cursor.block().previous().position() - 1);
        const JoiningLastStep joining(join);
        join.deleteChar();
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextBox::ensureCursorVisible()
{
    QPlainTextEdit::ensureCursorVisible();
    // Where the caret is still out of view, the view is scrolled by as many
    // rows as it is short of them (again, where a row is taller than the
    // font's: an emoji's).
    const QRect view = viewport()->rect();
    QScrollBar *rows = verticalScrollBar();
    const int rowHeight = std::max(1, fontMetrics().lineSpacing());
    const auto rowsShort = [&] {
        const QRect caret = cursorRect();
        if (caret.bottom() > view.bottom())
            return (caret.bottom() - view.bottom() + rowHeight - 1) / rowHeight;
        if (caret.top() < view.top())
            return -((view.top() - caret.top() + rowHeight - 1) / rowHeight);
        return 0;
    };
    for (int tries = 0; tries < 8; ++tries) {
        const int shortBy = rowsShort();
        const int before = rows->value();
        if (shortBy == 0)
            return;
        rows->setValue(before + shortBy);
        if (rows->value() == before)
            return; // at the top or the bottom already
    }
}

void TextBox::resizeEvent(QResizeEvent *event)
{
    // Qt's cursor keeps the column the caret had where it was put, in the
    // rows of the width then: the first move by rows after a new width
    // starts from there, not from where the new rows put the caret.
    if (event->oldSize().width() != event->size().width() && !holds(m_rowColumn))
        m_rowColumn = {CaretX(textCursor()), textCursor().position(), document()->revision()};
    QPlainTextEdit::resizeEvent(event);
}

bool TextBox::holds(const RowColumn &column) const
{
    return column.x && column.position == textCursor().position()
        && column.revision == document()->revision();
}

void TextBox::paintEvent(QPaintEvent *event)
{
    // Two pieces draw a row they share: Qt draws the blocks whose rows meet
    // the exposed rectangle, so the one above is drawn too.
    const int row = fontMetrics().lineSpacing();
    QPaintEvent rowsAround(event->rect().adjusted(0, -row, 0, row));
    // Before the blocks Qt draws, as one block's lines draw their text over
    // the selection of the lines above.
    drawPieceAboveTop(event->rect());
    QPlainTextEdit::paintEvent(&rowsAround);
    QPainter painter(viewport());
    eraseBreakMarks(painter);
}

void TextBox::countSharedRowsOnce()
{
    if (m_countingRows || centerOnScroll() || !isVisible())
        return;
    m_countingRows = true;
    const int rows = std::max(0, document()->lineCount() - rowsOfLastScreen());
    if (rows > verticalScrollBar()->maximum())
        verticalScrollBar()->setMaximum(rows);
    m_countingRows = false;
}

int TextBox::rowsOfLastScreen() const
{
    const QTextDocument *doc = document();
    const qreal visible = viewport()->rect().height() - doc->documentMargin() - 1;
    qreal y = 0;
    int rows = 0;
    for (QTextBlock block = doc->lastBlock(); block.isValid(); block = block.previous()) {
        y += blockBoundingRect(block).height();
        if (y > visible) {
            int line = 0;
            while (line < block.lineCount()
                   && block.layout()->lineAt(line).naturalTextRect().top() < y - visible)
                ++line;
            return rows + block.lineCount() - line;
        }
        rows += block.lineCount();
    }
    return rows;
}

void TextBox::drawPieceAboveTop(const QRect &exposed)
{
    const QTextBlock top = firstVisibleBlock();
    if (!ContinuesLine(top))
        return;
    QPainter painter(viewport());
    const QTextBlock piece = top.previous();
    const QPointF offset = blockBoundingGeometry(piece).translated(contentOffset()).topLeft();
    // As Qt draws a block: the selections that reach into it, the caret.
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    const int start = piece.position();
    const int length = piece.length();
    QList<QTextLayout::FormatRange> selections;
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        const int from = selection.cursor.selectionStart() - start;
        const int to = selection.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from)
            selections.append({from, to - from, selection.format});
    }
    // Not over the next piece's part of a row they share: what it draws
    // past its end (a selection goes on a little) would fall on its text.
    QRegion clip(exposed);
    if (WrapLayout::SharesFirstRow(top)) {
        const QTextLine first = top.layout()->lineAt(0);
        const QRectF row = blockBoundingGeometry(top).translated(contentOffset());
        // Its own part takes the pixel they meet in.
        clip -= QRect(qCeil(row.left() + first.x()), qFloor(row.top()), viewport()->width(),
                      qCeil(first.height()));
    }
    painter.setClipRegion(clip);
    piece.layout()->draw(&painter, offset, selections, exposed);
    if (context.cursorPosition >= start && context.cursorPosition < start + length)
        piece.layout()->drawCursor(&painter, offset, context.cursorPosition - start, cursorWidth());
}

void TextBox::eraseBreakMarks(QPainter &painter)
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    // Block after block down the view, as Qt draws them.
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        if (rect.top() > viewport()->height())
            break;
        offset.ry() += rect.height();
        const int end = block.position() + block.length() - 1;
        const QTextBlock next = block.next();
        if (!ContinuesLine(next) || WrapLayout::SharesFirstRow(next)
            || cursor.selectionStart() > end || cursor.selectionEnd() <= end)
            continue;
        // Its trailing spaces too: a row that wraps shows them unselected.
        const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
        int textEnd = last.textStart() + last.textLength();
        while (textEnd > last.textStart() && block.text().at(textEnd - 1).isSpace())
            --textEnd;
        // Nothing else is in that row past them: the next piece starts the
        // next row.
        const QRectF line = last.naturalTextRect().translated(rect.topLeft());
        const qreal from = rect.left() + last.cursorToX(textEnd);
        painter.fillRect(QRectF(from, line.top(), viewport()->width() - from, line.height()),
                         viewport()->palette().base());
    }
}

int TextBox::positionAt(QPoint point) const
{
    const QTextCursor hit = cursorForPosition(point);
    const QRect band = cursorRect(hit);
    if (point.y() < band.top() || point.y() > band.bottom())
        return hit.position();
    return Row::at(document(), hit.position())
        .positionAt(point.x() - contentOffset().x(),
                    overwriteMode() ? QTextLine::CursorOnCharacter
                                    : QTextLine::CursorBetweenCharacters);
}

} // namespace textbox
