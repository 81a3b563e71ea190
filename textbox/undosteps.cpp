// SPDX-License-Identifier: GPL-3.0-or-later
#include "undosteps.h"

#include "breaks.h"
#include "keys.h"
#include "laststep.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace textbox {

UndoSteps::UndoSteps(QTextDocument *document)
    : m_document(document)
{
    QObject::connect(document, &QTextDocument::undoCommandAdded, [this] {
        if (JoiningLastStep::UnderWay(m_document))
            return;
        if (m_inEdit) {
            ++m_made;
            return;
        }
        // A paste, a drop, an appended text: a step of its own.
        m_undo.append({1, Edit::Other, -1, false});
        m_redo.clear();
    });
    QObject::connect(document, &QTextDocument::undoAvailable, [this](bool available) {
        if (!available)
            m_undo.clear();
    });
    QObject::connect(document, &QTextDocument::redoAvailable, [this](bool available) {
        if (!available)
            m_redo.clear();
    });
}

UndoSteps::Edit UndoSteps::EditBy(const QKeyEvent *event, const QTextCursor &cursor)
{
    if (TypesText(event))
        return cursor.hasSelection() ? Edit::Insertion : Edit::Typing;
    if (event->matches(QKeySequence::Paste))
        return Edit::Insertion;
    const Edit otherwise = OnlyRemoves(event) ? Edit::Deletion : Edit::Other;
    if (cursor.hasSelection())
        return otherwise;
    const QTextBlock block = cursor.block();
    if (IsBackspace(event))
        return cursor.atBlockStart() && !ContinuesLine(block) && block.previous().isValid()
            ? Edit::Deletion
            : Edit::Removal;
    if (event->matches(QKeySequence::Delete))
        return cursor.atBlockEnd() && block.next().isValid() && !ContinuesLine(block.next())
            ? Edit::Deletion
            : Edit::Removal;
    return otherwise;
}

void UndoSteps::beforeEdit(qsizetype caret, qsizetype length, qsizetype insertionAt)
{
    m_insertionAt = insertionAt;
    m_inEdit = true;
    m_made = 0;
    m_caretBefore = caret;
    m_lengthBefore = length;
    m_revisionBefore = m_document->revision();
}

void UndoSteps::afterEdit(Edit edit, qsizetype caret, qsizetype length, bool joinInTheWay)
{
    m_inEdit = false;
    if (m_document->revision() == m_revisionBefore)
        return;
    // Whatever was undone cannot be redone after an edit; Qt says so only
    // where it made a step of it.
    m_redo.clear();
    Step *last = m_undo.isEmpty() ? nullptr : &m_undo.last();
    if (m_made == 0 && last) {
        // The document merged the edit into its last step: the user's last.
        last->caret = caret;
        last->metJoin = last->metJoin || joinInTheWay;
    } else if (m_made > 0 && last && (joinInTheWay || last->metJoin)
               && goesOn(*last, edit, caret, m_lengthBefore - length)) {
        *last = {last->documentSteps + m_made, last->edit, caret, true, last->insertedAt};
    } else if (m_made > 0) {
        const bool inserted =
            edit != Edit::Typing && edit != Edit::Removal && length > m_lengthBefore;
        m_undo.append({m_made, edit, caret, joinInTheWay, inserted ? m_insertionAt : -1});
    }
}

// Whether Qt's box would merge the edit into the step before: typing where
// the typing, or the insertion, before it ended, a removal that meets the
// removal before it in the text. The document merged it itself unless a
// join was in the way, or the insertion set a break's form last.
// (Qt's box also asks that the characters removed were put in one after the
// other, which the document keeps to itself: a run that met a join goes on
// with every removal that meets it, whatever they were.)
bool UndoSteps::goesOn(const Step &last, Edit edit, qsizetype caret, qsizetype removed) const
{
    if (edit == Edit::Typing)
        return (last.edit == Edit::Typing || last.edit == Edit::Insertion)
            && last.caret == m_caretBefore;
    if (edit != Edit::Removal || last.edit != edit)
        return false;
    return caret == last.caret || caret + removed == last.caret;
}

bool UndoSteps::OnlyRemoved(const Step &step)
{
    return step.edit == Edit::Removal || step.edit == Edit::Deletion;
}

UndoSteps::Step UndoSteps::undo()
{
    if (m_undo.isEmpty())
        return {m_document->isUndoAvailable() ? 1 : 0, Edit::Other, -1, false};
    m_redo.append(m_undo.takeLast());
    // Typing goes on with the typing or the insertion before only where the
    // step undone put no text in: else it no longer follows that one's
    // last character where Qt's document keeps them.
    if (!OnlyRemoved(m_redo.last()) && !m_undo.isEmpty() && !OnlyRemoved(m_undo.last()))
        m_undo.last().metJoin = false;
    return m_redo.last();
}

UndoSteps::Step UndoSteps::redo()
{
    if (m_redo.isEmpty())
        return {m_document->isRedoAvailable() ? 1 : 0, Edit::Other, -1, false};
    m_undo.append(m_redo.takeLast());
    return m_undo.last();
}

} // namespace textbox
