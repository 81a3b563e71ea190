// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "breaks.h"
#include "undosteps.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

namespace textbox {

// A multi-line box that looks and acts as Qt's plain one, but whose text
// reads back exactly as it was given, every line break in its own form (CR
// LF, LF, CR, or the characters the document itself takes for breaks), and
// to which text is appended without reading or rewriting what it already
// holds. Breaks the user makes (Enter, Shift+Enter, the commands) take the
// box's form for new breaks, CR LF unless it is told otherwise. A line of
// any length is held in pieces (pieces.h), which the user never meets.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    // The whole text.
    QString text() const;
    // Replaces the whole text; nothing to undo. A long text goes in a part
    // at a time after the first screen's, between events; whatever reads
    // or edits the text fills the rest in first.
    void setText(const QString &text);
    bool isFilling() const { return !m_toFill.isNull(); }

    // The form of the breaks the user makes: CR LF, LF or CR. The text the
    // box holds keeps its own.
    QStringView newLineBreak() const { return BreakText(m_newBreak); }
    void setNewLineBreak(QStringView lineBreak);

    // Appends `text` at the very end, as one undoable step, and leaves the
    // caret after it.
    void appendText(const QString &text);

    // Whether the text is empty or ends with a line break; looks at the end
    // only.
    bool atLineStart() const;

    // Offsets in the text as text() gives it, against positions in the
    // document: a break counts as its characters (CR LF as two), the join
    // between two pieces of a line as none. A screen reader is told these.
    qsizetype offsetOf(int position) const;
    // The position at an offset; one inside a CR LF, or past the end, is
    // the position of the break.
    int positionOf(qsizetype offset) const;
    qsizetype textLength() const;
    // The text between two positions.
    QString textBetween(int from, int to) const;
    // Replaces the text between two positions with `text`, each break in it
    // kept in its own form and every other break as it was, as one undoable
    // step, and leaves the caret after it: a screen reader's editing.
    void replaceText(int from, int to, QStringView text);

    // Qt's own text functions and slots, as the box's: the text as the box
    // holds it, every break in its form, and each edit one step to undo as
    // the keys make it. (QPlainTextEdit's are not virtual: these are what a
    // call through a TextBox, or through the meta-object, reaches.)
    QString toPlainText() const { return text(); }
    void setPlainText(const QString &text) { setText(text); }
    // A new line at the end, then `text`, as one step; the caret stays.
    void appendPlainText(const QString &text);
    // `text` in place of the selection, its breaks in their forms.
    void insertPlainText(const QString &text);
    // The next match after the selection (before it, backward), across the
    // joins of a long line; selects it, or leaves the selection and gives
    // false where there is none.
    bool find(const QString &exp, QTextDocument::FindFlags options = {});
    bool find(const QRegularExpression &exp, QTextDocument::FindFlags options = {});
    // Scrolls the caret into view, also where its piece has no row of its
    // own (its one row is the next piece's first), which Qt's passes over.
    void ensureCursorVisible();
    // The box always wraps at word boundaries, and a word longer than a row
    // anywhere.
    QTextOption::WrapMode wordWrapMode() const { return QTextOption::WrapAtWordBoundaryOrAnywhere; }

public Q_SLOTS:
    void cut();
    void undo() { stepBack(true); }
    void redo() { stepBack(false); }

public:
    // The position a click at `point` of the viewport puts the caret at
    // (Qt's cursorForPosition misses the earlier part of a row that two
    // pieces of a line share, and the end of a row that wraps at a join).
    int positionAt(QPoint point) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Its wrap is its own (see wordWrapMode): not to be changed.
    using QPlainTextEdit::setLineWrapMode;
    using QPlainTextEdit::setWordWrapMode;

    // Fills the next part of the text set in; false once all is in.
    bool fillPart() const;
    void finishFilling() const;
    mutable QString m_toFill; // null once all is in
    mutable qsizetype m_filledTo = 0;
    mutable bool m_fillingPart = false;
    QTimer m_fillTimer;

    // Makes what `edit` does to the text one thing the user did: one step
    // of theirs to undo, of the `kind` given (`crossesJoin`: a character
    // removed across a join), with the pieces it left short joined again.
    // Within another such edit, it is part of that one.
    // `insertionAt`: the offset an edit that only inserts puts its text at
    // (-1 for one that replaces), where it is not the caret's.
    template <typename Edit>
    void asUserStep(UndoSteps::Edit kind, bool crossesJoin, Edit edit,
                    std::optional<qsizetype> insertionAt = std::nullopt);
    bool m_inUserStep = false;
    void takeKey(QKeyEvent *event);
    // The user's last step undone (`undo`) or redone: the document's steps
    // it took.
    void stepBack(bool undo);
    // Where the caret goes after `step` (nowhere else than where Qt leaves
    // it: none), the text having been `lengthBefore` long before it.
    std::optional<qsizetype> caretAfterStep(const UndoSteps::Step &step, bool undo,
                                            qsizetype lengthBefore) const;
    std::unique_ptr<UndoSteps> m_undoSteps;

    // Whether the breaks of a text inserted keep their forms, or take the
    // box's own (CR LF, LF or a lone CR alike).
    enum class Breaks { KeepForm, TakeOwnForm };
    // Inserts `text` in place of the cursor's selection as one undoable step.
    // (A text, not a view of one: a paste of megabytes is not copied.)
    void insertAt(QTextCursor &cursor, const QString &text, Breaks breaks = Breaks::KeepForm);
    QTextDocumentFragment fragmentOf(const QString &text, Breaks breaks) const;
    void insertBreak();
    // The selection removed as one step of the user's, the joins at its
    // ends with it.
    void removeSelection();

    // Where a selection is about to be removed, by whatever: it takes the
    // joins between pieces at its ends along (see joins.h).
    void spanJoinsOfSelection();
    void selectInPlace(const QTextCursor &selection);
    void keepClickSelection(int under);
    bool inClickSelection(int position) const;
    // Where a click or a drag at a point puts the caret: Qt's own hit, and
    // where the user aimed, in a row that pieces share. Taken before Qt
    // takes the event, which may scroll the view.
    struct Aim
    {
        int hit;
        int aimed;
    };
    Aim aimAt(QPoint point) const;
    // After Qt has taken the click or the drag: the caret where aimed.
    void caretWhereAimed(const Aim &aim, QTextCursor::MoveMode mode);
    // The piece before the first the view shows: Qt draws from that first
    // block, and would leave out the piece's part of a row they share (and
    // what of its rows above reaches into the view, as one block's would).
    void drawPieceAboveTop(const QRect &exposed);
    // Qt marks a selected block's end with a little more selection beyond
    // its last line, where the break is; a join is none.
    void eraseBreakMarks(QPainter &painter);
    // The rows the view shows when scrolled to the end.
    int rowsOfLastScreen() const;
    void countSharedRowsOnce();
    bool m_countingRows = false;

    BlockBreak m_newBreak = BlockBreak::CrLf;
    // Whether the drag under way was dropped into this box itself, which
    // keeps the breaks of what it moves (dropEvent).
    bool m_droppedHere = false;
    // The word (or, after a triple click, the line) a click selected,
    // across joins, until a click without Shift: a move with the button
    // held, or a Shift+click, keeps it whole and grows from it. Moves with
    // the text.
    struct ClickSelection
    {
        QTextCursor selection;
        bool byLine;
    };
    std::optional<ClickSelection> m_clickSelection;
    // The column Up and Down keep, from the first of them on, as exactly as
    // Qt's cursor keeps it: while the caret is where the last of them left
    // it, and the text as it was.
    struct RowColumn
    {
        std::optional<qreal> x;
        int position = -1;
        int revision = -1;
    };
    RowColumn m_rowColumn;
    // Whether `column` is kept still: the caret where it was noted, and the
    // text as it was.
    bool holds(const RowColumn &column) const;
    // Since the last double click, and where it was, to tell a triple
    // click as Qt does: a press near it, soon after.
    QElapsedTimer m_sinceDoubleClick;
    QPointF m_doubleClickAt;
    // Where each block starts in the text, by block number, worked out
    // only as far as asked; those from a change on are made again.
    qsizetype blockOffset(int number) const;
    mutable QList<qsizetype> m_blockOffsets;
    // What the breaks add to the text's length beyond the box's own form
    // (in an LF box a CR LF one more, a join one less): a running count that
    // each block keeps its part of, weighed when the length is asked (a
    // screen reader asks on every change; a fill no one reads costs nothing).
    std::shared_ptr<qsizetype> m_breaksBeyondOwnForm = std::make_shared<qsizetype>(0);
    // The positions that changes touched, as they are after them.
    struct ChangedSpan
    {
        int from;
        int to;
    };
    static void Widen(std::optional<ChangedSpan> &span, int position, int removed, int added);
    // Those changed since the breaks were last weighed.
    mutable std::optional<ChangedSpan> m_unweighed;
    // Those changed since the first removal of the user's edit under way.
    std::optional<ChangedSpan> m_removedAround;
    // Those changed by the edit under way, and what it made of the breaks
    // there: a CR break right before an LF one (an empty line between two
    // breaks) would be read back as one CR LF, the line lost. The LF one
    // becomes CR LF, as part of the edit.
    std::optional<ChangedSpan> m_edited;
    void keepBreaksApart();
    void weighBreaks() const;
};

} // namespace textbox
