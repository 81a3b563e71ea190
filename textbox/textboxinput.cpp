// SPDX-License-Identifier: GPL-3.0-or-later
// How the text box takes what the user does (keys, clicks, its menu, input
// methods, drops, the clipboard) so that a long line's joins never show.
#include "textbox.h"

#include "joins.h"
#include "keys.h"
#include "laststep.h"
#include "pieces.h"
#include "rows.h"
#include "textboxaccessible.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace textbox {

using namespace Qt::Literals::StringLiterals;

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // Qt's box takes what it lets a read-only box do, and ignores the rest.
    if (isReadOnly() && ChangesText(event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        stepBack(event->matches(QKeySequence::Undo));
        return;
    }
    // The rest of a text going in is no edit of the key's: the view stays
    // where it is for a key that changes nothing (Ctrl+A, say).
    finishFilling();
    const QTextCursor before = textCursor();
    const UndoSteps::Edit edit = UndoSteps::EditBy(event, before);
    const bool crossesJoin = edit == UndoSteps::Edit::Removal
        && JoinFollows(document(), before.position() - (IsBackspace(event) ? 1 : 0));
    const int revision = document()->revision();
    asUserStep(edit, crossesJoin, [&] { takeKey(event); });
    // Pieces the edit left short are joined after Qt has scrolled to the
    // caret: the caret is kept in view, as Qt's box keeps it after a key.
    if (document()->revision() != revision)
        ensureCursorVisible();
}

template <typename Edit>
void TextBox::asUserStep(UndoSteps::Edit kind, bool crossesJoin, Edit edit,
                         std::optional<qsizetype> insertionAt)
{
    if (m_inUserStep) {
        edit();
        return;
    }
    // An edit is a step to undo, and the rest of a text going in would wipe
    // the steps before it out.
    finishFilling();
    const qsizetype lengthBefore = textLength();
    MeasureChangesFrom(this, lengthBefore);
    m_inUserStep = true;
    m_removedAround.reset();
    m_edited.reset();
    const int blocks = document()->blockCount();
    const int lastStepsJoined = JoiningLastStep::MadeOn(document());
    // The text's length tells what a removal took, and whether an edit
    // only inserted.
    const QTextCursor before = textCursor();
    if (!insertionAt)
        insertionAt = before.hasSelection() ? -1 : offsetOf(before.position());
    m_undoSteps->beforeEdit(offsetOf(before.position()), lengthBefore, *insertionAt);
    edit();
    const bool cutPiece = document()->blockCount() > blocks;
    const bool joinedPieces =
        m_removedAround && JoinShortPieces(document(), m_removedAround->from, m_removedAround->to);
    keepBreaksApart();
    const bool joinedLastStep = JoiningLastStep::MadeOn(document()) != lastStepsJoined;
    // Qt merges typing into an insertion that ended with a character, not
    // with a break.
    const QTextCursor after = textCursor();
    if (kind == UndoSteps::Edit::Insertion && after.atBlockStart() && !ContinuesLine(after.block()))
        kind = UndoSteps::Edit::Other;
    m_undoSteps->afterEdit(kind, offsetOf(after.position()), textLength(),
                           crossesJoin || cutPiece || joinedPieces || joinedLastStep);
    m_inUserStep = false;
}

void TextBox::stepBack(bool undo)
{
    const UndoSteps::Step step = undo ? m_undoSteps->undo() : m_undoSteps->redo();
    const qsizetype length = textLength();
    MeasureChangesFrom(this, length);
    for (int i = 0; i < step.documentSteps; ++i) {
        if (undo)
            QPlainTextEdit::undo();
        else
            QPlainTextEdit::redo();
    }
    const std::optional<qsizetype> caret = caretAfterStep(step, undo, length);
    if (caret) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(positionOf(*caret));
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}

std::optional<qsizetype> TextBox::caretAfterStep(const UndoSteps::Step &step, bool undo,
                                                 qsizetype lengthBefore) const
{
    // An insertion undone: the caret where it was made, as Qt's box leaves
    // it (but for one at the very start, after which Qt's document puts it
    // after the first block: here, that would be a piece's end).
    if (undo && step.insertedAt >= 0)
        return step.insertedAt;
    // Qt leaves the caret where the document's last step undone or redone
    // left it, which need not be the user's edit (pieces were joined with
    // it, a run merged here): it goes where Qt's box leaves it. Redone,
    // where the edit left it; undone, after removed text put back, where
    // typed text was taken out.
    const bool replaced = step.edit == UndoSteps::Edit::Other
        || step.edit == UndoSteps::Edit::Deletion || step.edit == UndoSteps::Edit::Insertion;
    if (step.caret < 0 || (undo && (step.documentSteps < 2 || replaced)))
        return std::nullopt;
    if (!undo)
        return step.caret;
    const qsizetype changed = std::abs(textLength() - lengthBefore);
    return step.caret + (step.edit == UndoSteps::Edit::Removal ? changed : -changed);
}

void TextBox::takeKey(QKeyEvent *event)
{
    // Shift+Enter too: a Windows box has one kind of line break.
    if (event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator)) {
        insertBreak();
        return;
    }
    QTextCursor cursor = textCursor();
    // Typing over the character after a join: Qt's box types over the one
    // after the caret, which here begins the next piece.
    if (overwriteMode() && TypesText(event) && !cursor.hasSelection()
        && JoinFollows(document(), cursor.position())) {
        cursor.movePosition(QTextCursor::NextCharacter);
        setTextCursor(cursor);
    }
    // The column moves by rows keep lasts while they follow one another,
    // keys that leave the caret alone between them. Qt's page moves are
    // moves by rows that keep it too.
    const bool byRows = IsRowMove(event);
    const bool byPage = IsPageMove(event);
    if ((!byRows && !byPage && !LeavesCaret(event)) || !holds(m_rowColumn))
        m_rowColumn.x.reset();
    if (MoveByRow(cursor, event, m_rowColumn.x) || KeyAtJoin(cursor, event, overwriteMode())) {
        setTextCursor(cursor);
        ensureCursorVisible();
        if (byRows)
            m_rowColumn = {m_rowColumn.x, cursor.position(), document()->revision()};
        return;
    }
    BreakKeeper keeper;
    if (cursor.hasSelection() && EditsSelection(event)) {
        spanJoinsOfSelection();
        keeper = BreakKeeper(textCursor());
    }
    const int before = textCursor().position();
    const qreal column = byPage ? m_rowColumn.x.value_or(CaretX(textCursor())) : 0;
    const bool collapses = textCursor().hasSelection() && !(event->modifiers() & Qt::ShiftModifier);
    QPlainTextEdit::keyPressEvent(event);
    keeper.restore();
    // A page move that moved the caret went by rows to the one it is in.
    if (IsCharacterMove(event) || (byPage && textCursor().position() != before)) {
        cursor = textCursor();
        if (IsCharacterMove(event))
            StepOverJoin(cursor, before, collapses);
        else
            KeepRowX(cursor, column);
        setTextCursor(cursor);
    }
    if (byPage)
        m_rowColumn = {column, textCursor().position(), document()->revision()};
}

void TextBox::spanJoinsOfSelection()
{
    const QTextCursor cursor = textCursor();
    const QTextCursor spanning = SpanningJoins(cursor);
    if (spanning.anchor() != cursor.anchor() || spanning.position() != cursor.position())
        selectInPlace(spanning);
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    // A press may start dragging the selection away.
    spanJoinsOfSelection();
    const bool tripleClick = m_sinceDoubleClick.isValid()
        && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
        && (event->position() - m_doubleClickAt).manhattanLength()
            < QApplication::startDragDistance();
    // What a double or a triple click selected is kept through clicks with
    // Shift, as in Qt's box.
    const bool shifted = event->modifiers() & Qt::ShiftModifier;
    if (!shifted)
        m_clickSelection.reset();
    const Aim aim = aimAt(event->position().toPoint());
    QPlainTextEdit::mousePressEvent(event);
    // A triple click comes first, Shift or not. A word or a line selected
    // as a whole is then shown as Qt's box shows it, the caret in view at
    // its far end.
    const bool left = event->button() == Qt::LeftButton;
    const bool mayKeepClickSelection = left && !tripleClick && m_clickSelection;
    if (mayKeepClickSelection && inClickSelection(aim.aimed)) {
        setTextCursor(m_clickSelection->selection);
        ensureCursorVisible();
    } else if (mayKeepClickSelection && shifted && m_clickSelection->byLine) {
        keepClickSelection(aim.aimed);
        ensureCursorVisible();
    } else if (left)
        caretWhereAimed(aim, shifted ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // A triple click selects the whole line with its break, not one piece.
    const QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(cursor.selectionStart());
    if (tripleClick && cursor.hasSelection() && cursor.selectionStart() == block.position()) {
        const auto [start, end] = LineAround(document(), block.position());
        QTextCursor line = cursor;
        line.setPosition(start);
        line.setPosition(std::min(end + 1, document()->characterCount() - 1),
                         QTextCursor::KeepAnchor);
        setTextCursor(line);
        ensureCursorVisible();
        m_clickSelection = ClickSelection{line, true};
        // The next click there is not one more.
        m_sinceDoubleClick.invalidate();
    }
}

// Whether `position` is in the word or line a double or triple click
// selected, which Qt's box selects again on a click there with Shift: the
// word or line across joins, where Qt's own stops at one.
bool TextBox::inClickSelection(int position) const
{
    return m_clickSelection && position >= m_clickSelection->selection.selectionStart()
        && position <= m_clickSelection->selection.selectionEnd();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    m_sinceDoubleClick.start();
    m_doubleClickAt = event->position();
    // A word that goes on across a join is selected whole.
    QTextCursor cursor = textCursor();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    // Qt's word is the one at its own hit, which a row of pieces can miss.
    if (const int aimed = positionAt(event->position().toPoint());
        !cursor.hasSelection() || aimed < start || aimed > end) {
        QTextCursor word(document());
        word.setPosition(aimed);
        word.select(QTextCursor::WordUnderCursor);
        start = word.selectionStart();
        end = word.selectionEnd();
    }
    if (start == end)
        return;
    if (JoinFollows(document(), start - 1))
        start = WordEdge(document(), start, false);
    if (JoinFollows(document(), end))
        end = WordEdge(document(), end, true);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    selectInPlace(cursor);
    m_clickSelection = ClickSelection{cursor, false};
}

void TextBox::keepClickSelection(int under)
{
    // Qt grows the selection from the word or line it chose itself, one
    // piece's at most: it is grown here from the one chosen across the
    // joins, a word or a line at a time, as Qt's box grows its own.
    const auto &[selection, byLine] = *m_clickSelection;
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const auto edge = [&, byLine = byLine](bool forward) {
        if (!byLine)
            return WordEdge(document(), under, forward);
        const auto [lineStart, lineEnd] = LineAround(document(), under);
        return forward ? std::min(lineEnd + 1, document()->characterCount() - 1) : lineStart;
    };
    QTextCursor cursor(document());
    if (under < start) {
        cursor.setPosition(end);
        cursor.setPosition(edge(false), QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(start);
        cursor.setPosition(std::max(end, under > end ? edge(true) : end), QTextCursor::KeepAnchor);
    }
    selectInPlace(cursor);
}

// A click selects where the user looks: the view does not follow the
// caret to the far end of a long selection (and a next click still lands
// where it was aimed).
void TextBox::selectInPlace(const QTextCursor &selection)
{
    const int scrolled = verticalScrollBar()->value();
    setTextCursor(selection);
    verticalScrollBar()->setValue(scrolled);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    // Its Cut and Delete remove the selection as the keys do.
    spanJoinsOfSelection();
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction *action : menu->actions()) {
        if (action->objectName() == u"edit-undo" || action->objectName() == u"edit-redo") {
            const bool undo = action->objectName() == u"edit-undo";
            action->disconnect();
            connect(action, &QAction::triggered, this, [this, undo] { stepBack(undo); });
        } else if (action->objectName() == u"edit-cut" || action->objectName() == u"edit-delete") {
            const bool cut = action->objectName() == u"edit-cut";
            action->disconnect();
            connect(action, &QAction::triggered, this, [this, cut] {
                if (cut)
                    copy();
                removeSelection();
            });
        }
    }
    menu->exec(event->globalPos());
}

void TextBox::cut()
{
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    copy();
    removeSelection();
}

void TextBox::removeSelection()
{
    spanJoinsOfSelection();
    asUserStep(UndoSteps::Edit::Deletion, false, [this] {
        QTextCursor cursor = textCursor();
        RemoveKeepingBreaks(cursor);
        setTextCursor(cursor);
    });
}

void TextBox::appendText(const QString &text)
{
    finishFilling();
    // An insertion as a paste is: typing right after it goes on in its step,
    // as in Qt's box.
    asUserStep(
        UndoSteps::Edit::Insertion, false,
        [&] {
            QTextCursor cursor(document());
            cursor.movePosition(QTextCursor::End);
            insertAt(cursor, text);
            setTextCursor(cursor);
        },
        textLength());
}

void TextBox::appendPlainText(const QString &text)
{
    // The caret stays, and an undo leaves it where Qt leaves it (-1: no
    // insertion at the caret's place).
    asUserStep(
        UndoSteps::Edit::Other, false,
        [&] {
            QTextCursor cursor(document());
            cursor.movePosition(QTextCursor::End);
            const bool empty = document()->isEmpty();
            insertAt(cursor, empty ? text : newLineBreak().toString() + text);
        },
        -1);
}

void TextBox::insertPlainText(const QString &text)
{
    asUserStep(UndoSteps::Edit::Insertion, false, [&] {
        QTextCursor cursor = textCursor();
        insertAt(cursor, text);
        setTextCursor(cursor);
    });
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    spanJoinsOfSelection();
    const bool typing = !event->commitString().isEmpty() && !textCursor().hasSelection();
    asUserStep(typing ? UndoSteps::Edit::Typing : UndoSteps::Edit::Other, false, [&] {
        const BreakKeeper keeper(textCursor());
        QPlainTextEdit::inputMethodEvent(event);
        keeper.restore();
        // A long commit is cut as long typing is, in the same undoable step.
        if (!event->commitString().isEmpty()) {
            QTextCursor cursor = textCursor();
            CutIntoPiecesWithLastEdit(cursor, cursor.blockNumber(), cursor.blockNumber());
        }
    });
}

void TextBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    const Aim aim = aimAt(event->position().toPoint());
    // A drag Qt starts here runs to its end inside this call; where its
    // text moved to another box, Qt then removes the selection here.
    asUserStep(UndoSteps::Edit::Other, false, [&] {
        const BreakKeeper keeper(textCursor());
        m_droppedHere = false;
        QPlainTextEdit::mouseMoveEvent(event);
        if (!m_droppedHere)
            keeper.restore();
    });
    if (m_clickSelection)
        keepClickSelection(aim.aimed);
    else
        caretWhereAimed(aim, QTextCursor::KeepAnchor);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool hadSelection = textCursor().hasSelection();
    const Aim aim = aimAt(event->position().toPoint());
    QPlainTextEdit::mouseReleaseEvent(event);
    // A press in the selection, which might have dragged it away, puts the
    // caret only now, at Qt's own hit, which a row of pieces can miss.
    if (event->button() == Qt::LeftButton && hadSelection && !textCursor().hasSelection())
        caretWhereAimed(aim, QTextCursor::MoveAnchor);
}

TextBox::Aim TextBox::aimAt(QPoint point) const
{
    return {cursorForPosition(point).position(), positionAt(point)};
}

void TextBox::caretWhereAimed(const Aim &aim, QTextCursor::MoveMode mode)
{
    QTextCursor cursor = textCursor();
    if (aim.aimed == aim.hit || cursor.position() != aim.hit)
        return;
    cursor.setPosition(aim.aimed, mode);
    selectInPlace(cursor);
}

void TextBox::dropEvent(QDropEvent *event)
{
    // A move within the box removes the selection it drags (Qt's drag
    // starts from the viewport).
    const bool moveWithin = event->source() == viewport();
    m_droppedHere = true;
    asUserStep(UndoSteps::Edit::Other, false, [&] {
        const BreakKeeper keeper(moveWithin ? textCursor() : QTextCursor());
        QPlainTextEdit::dropEvent(event);
        keeper.restore();
    });
}

namespace {

// The exact text, every break in its own form, for the program's own boxes:
// UTF-16 as the box holds it, so that nothing at all is changed on the way.
const QString ExactTextType = u"application/x-htmlpage-text"_s;

QByteArray exactBytes(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QString exactText(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

} // namespace

void TextBox::replaceText(int from, int to, QStringView text)
{
    const auto replace = [&] {
        QTextCursor cursor(document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        if (text.isEmpty()) {
            cursor = SpanningJoins(cursor);
            RemoveKeepingBreaks(cursor);
        } else {
            insertAt(cursor, text.toString());
        }
        setTextCursor(cursor);
    };
    asUserStep(text.isEmpty() ? UndoSteps::Edit::Deletion : UndoSteps::Edit::Insertion, false,
               replace, from == to ? offsetOf(from) : -1);
    // As after a paste: the view follows the caret once the pieces are
    // joined again.
    ensureCursorVisible();
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QString selected = textBetween(cursor.selectionStart(), cursor.selectionEnd());
    auto *data = new QMimeData;
    // Other programs read plain text with LF breaks (Qt writes CR LF on
    // Windows' clipboard itself).
    data->setText(WithEveryBreakAs(selected, u"\n"));
    data->setData(ExactTextType, exactBytes(selected));
    return data;
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !(source->hasFormat(ExactTextType) || source->hasText()))
        return;
    asUserStep(UndoSteps::Edit::Insertion, false, [&] {
        QTextCursor cursor = textCursor();
        if (source->hasFormat(ExactTextType))
            insertAt(cursor, exactText(source->data(ExactTextType)));
        else
            // Another program's breaks, whatever their form, take the page's.
            insertAt(cursor, source->text(), Breaks::TakeOwnForm);
        setTextCursor(cursor);
    });
    ensureCursorVisible();
}

bool TextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(ExactTextType) || QPlainTextEdit::canInsertFromMimeData(source);
}

} // namespace textbox
