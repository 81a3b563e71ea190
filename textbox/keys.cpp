// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace textbox {

bool EditsSelection(const QKeyEvent *event)
{
    return IsBackspace(event) || event->matches(QKeySequence::Delete)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)
        || TypesText(event);
}

bool ChangesText(const QKeyEvent *event)
{
    // Only the keys that EditsSelection() does not know are listed; the rest are left to it, so a
    // key added there counts here too.
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event->matches(edit))
            return true;
    }
    return EditsSelection(event);
}

bool OnlyRemoves(const QKeyEvent *event)
{
    // Undo and redo are left out, as either may put text back.
    return IsBackspace(event) || event->matches(QKeySequence::Delete)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine);
}

bool IsBackspace(const QKeyEvent *event)
{
    // Any modifier besides Shift rules the key out, so Ctrl+Backspace is not taken for a plain
    // Backspace and can be matched as a word's deletion.
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

bool TypesText(const QKeyEvent *event)
{
    const QString text = event->text();
    // The test for empty text must come first, as text[0] is read below. Pressing Shift by itself,
    // for one, gives no text.
    if (text.isEmpty() || (event->modifiers() & Qt::ControlModifier))
        return false;
    // A character beyond the BMP (an emoji) comes as a surrogate pair.
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
        ? QChar::surrogateToUcs4(text[0], text[1])
        : text[0].unicode();
    // Keys such as Backspace, Return and Tab can carry a control character as their text, which is
    // not printable. Half a surrogate pair is not printable either, hence the joining above. Only
    // the first character decides.
    return QChar::isPrint(first);
}

bool IsCharacterMove(const QKeyEvent *event)
{
    return event->matches(QKeySequence::MoveToNextChar)
        || event->matches(QKeySequence::MoveToPreviousChar)
        || event->matches(QKeySequence::SelectNextChar)
        || event->matches(QKeySequence::SelectPreviousChar);
}

bool IsRowMove(const QKeyEvent *event)
{
    return event->matches(QKeySequence::MoveToNextLine)
        || event->matches(QKeySequence::MoveToPreviousLine)
        || event->matches(QKeySequence::SelectNextLine)
        || event->matches(QKeySequence::SelectPreviousLine);
}

bool LeavesCaret(const QKeyEvent *event)
{
    // Select All is tested by itself because it lies outside the range of moves below.
    if (ChangesText(event) || event->matches(QKeySequence::SelectAll))
        return false;
    // Every move of the caret, by whatever unit, with or without Shift (in
    // Qt's list, from a character on to the end of the document).
    for (int key = QKeySequence::MoveToNextChar; key <= QKeySequence::SelectEndOfDocument; ++key) {
        // This rests on the order of Qt's enum: a move outside the two ends of the range would be
        // taken to leave the caret alone.
        if (event->matches(QKeySequence::StandardKey(key)))
            return false;
    }
    return true;
}

bool IsPageMove(const QKeyEvent *event)
{
    return event->matches(QKeySequence::MoveToNextPage)
        || event->matches(QKeySequence::MoveToPreviousPage)
        || event->matches(QKeySequence::SelectNextPage)
        || event->matches(QKeySequence::SelectPreviousPage);
}

} // namespace textbox
