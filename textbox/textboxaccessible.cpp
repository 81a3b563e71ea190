// SPDX-License-Identifier: GPL-3.0-or-later
#include "textboxaccessible.h"

#include "joins.h"
#include "rows.h"
#include "textbox.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace textbox {

namespace {

// The unit (character, word, sentence) of `text` that holds `offset`, by
// Unicode's rules: where it starts and ends. (Qt's own defaults for this
// loop forever on some texts.)
std::pair<int, int> unitAt(QTextBoundaryFinder::BoundaryType type, const QString &text, int offset)
{
    // An offset that is itself a boundary belongs to the unit that begins there. In "one two", by
    // words, 1 gives 0 to 3, while 3 gives the space, 3 to 4.
    QTextBoundaryFinder boundaries(type, text);
    boundaries.setPosition(offset);
    const qsizetype start = boundaries.isAtBoundary()
        ? offset
        : std::max<qsizetype>(boundaries.toPreviousBoundary(), 0);
    // The search back may have run off the start, and the finder would then have no place to go on
    // from.
    boundaries.setPosition(start);
    // At the very end of the text no unit begins, so the result is an empty one there.
    const qsizetype end = start < text.size() ? boundaries.toNextBoundary() : start;
    return {int(start), int(end < 0 ? text.size() : end)};
}

// How far a stretch reaches on either side at first: beyond most words and
// sentences. In characters, not pieces: a word or a sentence is as long
// however the line is held.
constexpr qsizetype StretchReach = 4096;

// Keeps no copy of the text or the caret: each answer is worked out from the box when it is asked
// for. Offsets come in and go out in the box's text, and offset() and position() translate them to
// and from the document positions that cursors take.
class Accessible : public QAccessibleWidget,
                   public QAccessibleTextInterface,
                   public QAccessibleEditableTextInterface
{
public:
    explicit Accessible(TextBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare void pointer, so it must already point at the right base: with
        // several bases, each can have its own address within the object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? box()->text() : QAccessibleWidget::text(kind);
    }

    // The box has at most one selection, index 0. The start is the lower end even when the user
    // selected backwards.
    void selection(int index, int *start, int *end) const override
    {
        const QTextCursor cursor = box()->textCursor();
        if (index != 0 || !cursor.hasSelection()) {
            *start = *end = 0;
            return;
        }
        *start = offset(cursor.selectionStart());
        *end = offset(cursor.selectionEnd());
    }

    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    // There is no second selection to add, so this one takes the place of the first.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Setting the caret where it already is moves the anchor there too, which drops the selection
    // and leaves the text alone.
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }

    void setSelection(int, int start, int end) override
    {
        QTextCursor cursor = box()->textCursor();
        // The anchor goes to `start` and the caret to `end`, so an `end` before `start` makes a
        // backward selection.
        cursor.setPosition(position(start));
        cursor.setPosition(position(end), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }

    int cursorPosition() const override { return offset(box()->textCursor().position()); }

    void setCursorPosition(int at) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(position(at));
        box()->setTextCursor(cursor);
    }

    QString text(int start, int end) const override
    {
        // A CR LF is two characters here but one position in the document, so an offset can fall
        // inside it. The text is therefore read from the position `start` maps to, one position
        // further than `end` needs, and cut to size. In "a", CR LF, "b", with offset 2 mapped to
        // the break at position 1, text(2, 3) reads CR LF and "b", skips 2 - 1 = 1 character and
        // returns the LF.
        const int from = position(start);
        return box()
            ->textBetween(from, position(end) + (end > start ? 1 : 0))
            .mid(start - box()->offsetOf(from), std::max(end - start, 0));
    }

    int characterCount() const override { return int(box()->textLength()); }

    QString textAtOffset(int at, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override
    {
        return unitAround(at, type, start, end);
    }

    QString textBeforeOffset(int at, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override
    {
        int unitStart = 0, unitEnd = 0;
        // The unit at the offset is found first, then the one that holds the character just before
        // it. In "one two", by words, offset 5 is in 4 to 7, so the answer is the space, 3 to 4.
        unitAround(at, type, &unitStart, &unitEnd);
        if (unitStart == 0) {
            *start = *end = 0;
            return {};
        }
        return unitAround(unitStart - 1, type, start, end);
    }

    QString textAfterOffset(int at, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override
    {
        int unitStart = 0, unitEnd = 0;
        unitAround(at, type, &unitStart, &unitEnd);
        // Nothing follows the last unit: the answer is an empty stretch at the end of the text.
        if (unitEnd >= characterCount()) {
            *start = *end = characterCount();
            return {};
        }
        return unitAround(unitEnd, type, start, end);
    }

    QRect characterRect(int at) const override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(position(at));
        QRect rect = box()->cursorRect(cursor);
        // The width is the way to the next caret place. At the end of a row, or of the text, there
        // is none to the right on the same row, and an average character's width stands in.
        cursor.movePosition(QTextCursor::NextCharacter);
        const QRect next = box()->cursorRect(cursor);
        rect.setWidth(next.top() == rect.top() && next.left() > rect.left()
                          ? next.left() - rect.left()
                          : box()->fontMetrics().averageCharWidth());
        return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        // The point is on the screen, while the box looks positions up in its viewport's
        // coordinates.
        return offset(box()->positionAt(box()->viewport()->mapFromGlobal(point)));
    }

    void scrollToSubstring(int start, int) override
    {
        // The view is moved by way of the caret, so a selection is given up for it.
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(position(start));
        box()->setTextCursor(cursor);
        box()->ensureCursorVisible();
    }

    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        // The whole text is one run with no attributes to tell of.
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int at, const QString &text) override { replaceText(at, at, text); }

    void replaceText(int start, int end, const QString &text) override
    {
        // Done by the box and not by a cursor here, so that the edit is a step to undo and short
        // pieces are joined after it, as with the user's own edits.
        box()->replaceText(position(start), position(end), text);
    }

private:
    TextBox *box() const { return static_cast<TextBox *>(widget()); }
    int offset(int position) const { return int(box()->offsetOf(position)); }
    int position(int offset) const { return box()->positionOf(offset); }

    // The visual line that holds the offset, as the box shows it.
    QString visualLine(int at, int *start, int *end) const
    {
        const int where = position(std::clamp(at, 0, characterCount()));
        const Row row = Row::at(box()->document(), where);
        *start = offset(row.start());
        *end = offset(row.end());
        return text(*start, *end);
    }

    // The unit of text that holds the offset: a line as the box shows it,
    // a paragraph as a line between breaks, a word, a sentence or a
    // character as Unicode has them, looked for in a stretch of the line
    // around the offset.
    QString unitAround(int at, QAccessible::TextBoundaryType type, int *start, int *end) const
    {
        // The offset just past the last character is allowed: a caret can stand there.
        at = std::clamp(at, 0, characterCount());
        if (type == QAccessible::LineBoundary)
            return visualLine(at, start, end);
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = characterCount();
            return text(*start, *end);
        }
        // The line may span several pieces: its ends are the breaks around it, not the joins.
        const auto [startPosition, endPosition] = LineAround(box()->document(), position(at));
        const int lineStart = offset(startPosition);
        const int lineEnd = offset(endPosition);
        if (type == QAccessible::ParagraphBoundary) {
            *start = lineStart;
            *end = lineEnd;
            return text(*start, *end);
        }
        // Wider while the unit reaches the stretch's edge and not the line's.
        for (qsizetype reach = StretchReach;; reach *= 2) {
            // The stretch stops at the line's ends, so a word or sentence is not looked for across
            // a break.
            const int from = int(std::max<qsizetype>(lineStart, at - reach));
            const int to = int(std::min<qsizetype>(lineEnd, at + reach));
            const auto [unitStart, unitEnd] = unitAt(finderFor(type), text(from, to), at - from);
            *start = from + unitStart;
            *end = from + unitEnd;
            // Cut text looks like a boundary at the cut, so a unit that touches the stretch's edge
            // may go on beyond it. With a line from 0 to 20000 and offset 10000, the first stretch
            // is 5904 to 14096; a word found to start at 5904 is looked for again in 1808 to
            // 18192. The loop ends at the latest when the stretch is the whole line.
            if ((*start > from || from == lineStart) && (*end < to || to == lineEnd))
                return text(*start, *end);
        }
    }

    static QTextBoundaryFinder::BoundaryType finderFor(QAccessible::TextBoundaryType type)
    {
        switch (type) {
        case QAccessible::WordBoundary:
            return QTextBoundaryFinder::Word;
        case QAccessible::SentenceBoundary:
            return QTextBoundaryFinder::Sentence;
        default:
            // By grapheme, a letter and its combining accent are one character, though they take
            // two offsets. Lines, paragraphs and the whole text are dealt with before this is
            // asked.
            return QTextBoundaryFinder::Grapheme;
        }
    }
};

// The length of each box's text when a change was last reported: what a
// removal took away is what the text lost.
QHash<const TextBox *, qsizetype> &reportedLengths()
{
    // MeasureChangesFrom sets a box's entry before an edit, and reportInTextOffsets moves it on
    // after each change, so that the several changes of one edit are each measured from the last.
    static QHash<const TextBox *, qsizetype> lengths;
    return lengths;
}

// The handler that was there before this one, null if there was none: Qt then tells the platform
// itself.
QAccessible::UpdateHandler qtsOwnHandler = nullptr;

void reportToQt(QAccessibleEvent *event)
{
    // Qt calls the installed handler instead of its own: stepped aside for.
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(qtsOwnHandler);
    // With our handler still in place this would call reportInTextOffsets again, without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}

void reportInTextOffsets(QAccessibleEvent *event)
{
    const auto *box = dynamic_cast<const TextBox *>(event->object());
    const QAccessible::Event type = event->type();
    // Only these three events are translated; everything else goes on as it came.
    if (!box
        || (type != QAccessible::TextInserted && type != QAccessible::TextRemoved
            && type != QAccessible::TextUpdated)) {
        reportToQt(event);
        return;
    }
    // Where it happened and how much came in, in the document.
    int from = 0;
    qsizetype added = 0;
    if (type == QAccessible::TextInserted) {
        const auto *change = static_cast<QAccessibleTextInsertEvent *>(event);
        from = change->changePosition();
        added = change->textInserted().size();
    } else if (type == QAccessible::TextRemoved) {
        // The text Qt says was removed is not used: its length is worked out below from the box's
        // own.
        from = static_cast<QAccessibleTextRemoveEvent *>(event)->changePosition();
    } else {
        const auto *change = static_cast<QAccessibleTextUpdateEvent *>(event);
        from = change->changePosition();
        added = change->textInserted().size();
    }
    // Read back from the box, since Qt's text has one character for each document position: a CR
    // LF would be short by one and a join would count.
    const QString inserted = box->textBetween(from, from + int(added));
    const qsizetype length = box->textLength();
    // With no length on record, the change is taken to have removed nothing.
    const qsizetype before = reportedLengths().value(box, length - inserted.size());
    reportedLengths().insert(box, length);
    const int at = int(box->offsetOf(from));
    // The removed text is gone by now, so spaces stand for it and only their number counts. A text
    // of 10 that loses 3 and gains 5 is now 12 long: 10 - 12 + 5 = 3.
    const QString removed(std::max<qsizetype>(before - length + inserted.size(), 0), u' ');
    if (removed.isEmpty() && inserted.isEmpty())
        return; // only a join between pieces
    // The kind of event follows from what the text gained and lost, which need not be the kind Qt
    // reported.
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent mapped(event->object(), at, inserted);
        reportToQt(&mapped);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent mapped(event->object(), at, removed);
        reportToQt(&mapped);
    } else {
        QAccessibleTextUpdateEvent mapped(event->object(), at, removed, inserted);
        reportToQt(&mapped);
    }
}

} // namespace

void MeasureChangesFrom(const TextBox *box, qsizetype length)
{
    // Replaces what the last report left, so that a change made since without a report is not
    // counted into this edit's removal.
    reportedLengths().insert(box, length);
}

void InstallAccessibility()
{
    // Asked before Qt's own factory, which was installed with the
    // application: factories installed later are asked first.
    static const bool installed =
        (QAccessible::installFactory(
             [](const QString &, QObject *object) -> QAccessibleInterface * {
                 // For any other object the answer is null, and Qt goes on to the next factory.
                 // The interface made here is Qt's to delete.
                 if (auto *box = dynamic_cast<TextBox *>(object))
                     return new Accessible(box);
                 return nullptr;
             }),
         qtsOwnHandler = QAccessible::installUpdateHandler(reportInTextOffsets), true);
    // The static's initializer does the work, so later calls install nothing: a second handler
    // would have our own recorded as Qt's.
    Q_UNUSED(installed);
}

} // namespace textbox
