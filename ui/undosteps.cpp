// SPDX-License-Identifier: GPL-3.0-or-later
#include "undosteps.h"

#include "joins.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace {

// How many JoiningLastStep are under way on a document.
constexpr char JoiningProperty[] = "htmlpage-joining-last-step";

void countJoining(QTextDocument *document, int change)
{
    document->setProperty(JoiningProperty, document->property(JoiningProperty).toInt() + change);
}

} // namespace

JoiningLastStep::JoiningLastStep(QTextCursor &cursor)
    : m_cursor(cursor)
{
    countJoining(cursor.document(), 1);
    m_cursor.joinPreviousEditBlock();
}

JoiningLastStep::~JoiningLastStep()
{
    m_cursor.endEditBlock();
    countJoining(m_cursor.document(), -1);
}

UndoSteps::UndoSteps(QTextDocument *document)
    : m_document(document)
{
    QObject::connect(document, &QTextDocument::undoCommandAdded, [this] {
        if (m_document->property(JoiningProperty).toInt() > 0)
            return;
        if (m_inEdit) {
            ++m_made;
            return;
        }
        // A paste, a drop, AddLine: a step of its own.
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

UndoSteps::Edit UndoSteps::EditBy(const QKeyEvent *event)
{
    if (TypesText(event))
        return Edit::Typing;
    return IsBackspace(event) || event->matches(QKeySequence::Delete) ? Edit::Removal
                                                                      : Edit::Other;
}

void UndoSteps::beforeEdit(qsizetype caret)
{
    m_inEdit = true;
    m_made = 0;
    m_caretBefore = caret;
    m_revisionBefore = m_document->revision();
}

void UndoSteps::afterEdit(Edit edit, qsizetype caret, bool crossedJoin, bool cutPiece)
{
    m_inEdit = false;
    if (m_document->revision() == m_revisionBefore)
        return;
    // A run goes on where the last step of its kind left the caret; the
    // document merged it itself unless a join was in the way. (Qt's box also
    // asks that the characters removed were put in one after the other,
    // which the document keeps to itself: a removal across a join goes with
    // the run whatever they were.)
    Step *last = m_undo.isEmpty() ? nullptr : &m_undo.last();
    const bool goesOn = edit != Edit::Other && last && last->edit == edit
        && last->caret == m_caretBefore;
    const bool joinInTheWay = crossedJoin || cutPiece;
    if (m_made == 0 && goesOn) {
        *last = {last->documentSteps, edit, caret, joinInTheWay};
    } else if (m_made > 0 && goesOn && (joinInTheWay || last->joinInTheWay)) {
        *last = {last->documentSteps + m_made, edit, caret, joinInTheWay};
        m_redo.clear();
    } else if (m_made > 0) {
        m_undo.append({m_made, edit, caret, joinInTheWay});
        m_redo.clear();
    }
}

UndoSteps::Step UndoSteps::undo()
{
    if (m_undo.isEmpty())
        return {m_document->isUndoAvailable() ? 1 : 0, Edit::Other, -1, false};
    m_redo.append(m_undo.takeLast());
    return m_redo.last();
}

UndoSteps::Step UndoSteps::redo()
{
    if (m_redo.isEmpty())
        return {m_document->isRedoAvailable() ? 1 : 0, Edit::Other, -1, false};
    m_undo.append(m_redo.takeLast());
    return m_undo.last();
}
