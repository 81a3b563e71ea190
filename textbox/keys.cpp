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
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event->matches(edit))
            return true;
    }
    return EditsSelection(event);
}

bool IsBackspace(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

bool TypesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & Qt::ControlModifier))
        return false;
    // A character beyond the BMP (an emoji) comes as a surrogate pair.
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
        ? QChar::surrogateToUcs4(text[0], text[1])
        : text[0].unicode();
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
    const int key = event->key();
    const bool modifierAlone = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr;
    const bool scrolls =
        (key == Qt::Key_Up || key == Qt::Key_Down) && event->modifiers() == Qt::ControlModifier;
    return modifierAlone || scrolls || event->matches(QKeySequence::Copy);
}

bool IsPageMove(const QKeyEvent *event)
{
    return event->matches(QKeySequence::MoveToNextPage)
        || event->matches(QKeySequence::MoveToPreviousPage)
        || event->matches(QKeySequence::SelectNextPage)
        || event->matches(QKeySequence::SelectPreviousPage);
}

} // namespace textbox
