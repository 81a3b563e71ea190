// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTextCursor;
class QTextDocument;

namespace textbox {

// Edits made while one lives are part of the document's last undo step
// (QTextCursor::joinPreviousEditBlock). Qt reports that step as added again
// at its end; UndoSteps takes no new step for it.
class JoiningLastStep
{
public:
    explicit JoiningLastStep(QTextCursor &cursor);
    ~JoiningLastStep();
    JoiningLastStep(const JoiningLastStep &) = delete;
    JoiningLastStep &operator=(const JoiningLastStep &) = delete;

    // Whether one lives on `document`.
    static bool UnderWay(const QTextDocument *document);
    // How many have been made on `document`: an edit that made one left
    // its own change last in its step, where Qt's document merges the
    // typing that goes on from the edit's insertion.
    static int MadeOn(const QTextDocument *document);

private:
    QTextCursor &m_cursor;
};

} // namespace textbox
