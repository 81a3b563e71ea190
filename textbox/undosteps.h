// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's undo steps over a text box's document, as Qt's own box makes
// them. Qt merges a run of typing, of Backspaces or of Deletes into one
// step where each edit meets the last in the document; where a long line's
// pieces meet (pieces.h), or where typing cuts a piece, the edits no longer
// meet there, and the document makes a step of each. Those are merged here,
// where they meet in the text (an offset, joins being none), and each user
// step undoes the document's steps it took.

#include <QList>
#include <QtGlobal>

class QKeyEvent;
class QTextCursor;
class QTextDocument;

namespace textbox {

class UndoSteps
{
public:
    explicit UndoSteps(QTextDocument *document);
    UndoSteps(const UndoSteps &) = delete;
    UndoSteps &operator=(const UndoSteps &) = delete;

    // Qt merges a Delete into Backspaces where it goes on from them, and
    // the other way round: both are removals. A removal of a line break is
    // none: Qt never merges it, nor any other deletion (of a selection, a
    // word, a line's end). An insertion (typing over a selection, a paste)
    // is a step of its own, which typing after it goes on where the
    // insertion ended with a character.
    enum class Edit { Typing, Insertion, Removal, Deletion, Other };
    static Edit EditBy(const QKeyEvent *event, const QTextCursor &cursor);

    // Before an edit, with the caret's offset in the text, the text's
    // length, and where an edit that only inserts puts its text (-1 for
    // one that replaces a selection).
    void beforeEdit(qsizetype caret, qsizetype length, qsizetype insertionAt);
    // After it: the document's steps it made go on the user's last step
    // where Qt's box would have merged them and the document did not, a
    // join being in the way: this edit or the last removed a character
    // across one, cut a piece or joined two (`joinInTheWay`).
    void afterEdit(Edit edit, qsizetype caret, qsizetype length, bool joinInTheWay);

    // A user's step: the document's steps it took, and how it ended, for
    // the edit after it to go on with it.
    struct Step
    {
        int documentSteps;
        Edit edit;
        qsizetype caret;
        bool metJoin; // a join stood in the run: what goes on from it is merged here
        // Where an insertion, or an edit of another kind, that only inserted put its
        // text; -1 for any other.
        qsizetype insertedAt = -1;
    };
    // The user's step that the next Undo (Redo) takes, moved over to the
    // other side; none (no document steps) where there is none.
    Step undo();
    Step redo();

private:
    static bool OnlyRemoved(const Step &step);
    bool goesOn(const Step &last, Edit edit, qsizetype caret, qsizetype removed) const;

    const QTextDocument *m_document;
    QList<Step> m_undo;
    QList<Step> m_redo;
    // Within a key's edit: the document's steps it made so far.
    bool m_inEdit = false;
    int m_made = 0;
    qsizetype m_caretBefore = 0;
    qsizetype m_lengthBefore = 0;
    qsizetype m_insertionAt = -1;
    int m_revisionBefore = 0;
};

} // namespace textbox
