// SPDX-License-Identifier: GPL-3.0-or-later
// The body box beside Qt's own QPlainTextEdit, set up alike (font, margin,
// width, wrap): the same steps on both, and what a user meets compared.
// The box holds a long line in pieces (pieces.h); nothing of them may
// show: the rows a paragraph wraps into, where the caret goes, what a click
// finds, what a screen reader reads as a line.

#include "textbox.h"
#include "textboxaccessible.h"
#include "breaks.h"
#include "pieces.h"
#include "wraplayout.h"
#include "likeprogramsbox.h"
#include "mouse.h"
#include "typing.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextBlock>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace textbox;

namespace {

const QString Prose = u"Съешь же ещё этих мягких французских булок, да выпей чаю. "_s;

QString paragraphOf(qsizetype length)
{
    return Prose.repeated(length / Prose.size() + 1).left(length);
}

// A paragraph the box holds in some six pieces.
const qsizetype SixPieces = 6 * PieceLength;

// Where a paragraph's `n`th join falls, give or take a word (pieces are cut
// about every PieceLength characters), moved by `by`.
qsizetype nearJoin(int n, qsizetype by)
{
    return n * PieceLength + by;
}

// Both boxes, the same size, showing the same text.
struct Boxes
{
    std::unique_ptr<TextBox> program = std::make_unique<TextBox>();
    std::unique_ptr<QPlainTextEdit> qts = std::make_unique<QPlainTextEdit>();

    Boxes(const QString &text, int width)
    {
        program->setText(text);
        qts->setPlainText(text);
        LikeProgramsBox(*qts, *program);
        for (QPlainTextEdit *box : boxes()) {
            box->resize(width, 400);
            box->show();
        }
    }
    QList<QPlainTextEdit *> boxes() const { return {program.get(), qts.get()}; }
};

// The offset in the text of a caret in Qt's box, or in the program's (where
// a join between pieces is no character).
qsizetype caretOffset(QPlainTextEdit *box)
{
    if (auto *program = dynamic_cast<TextBox *>(box))
        return program->offsetOf(box->textCursor().position());
    return box->textCursor().position();
}

// Where each row starts, as Down from the start finds them, and where End
// and Page Down take the caret.
struct Walk
{
    QList<qsizetype> starts;
    QList<qsizetype> ends;
    QList<qsizetype> pages;
    bool operator==(const Walk &) const = default;
};

QList<qsizetype> caretsWhilePressing(QPlainTextEdit *box, Qt::Key key,
                                     const std::function<void()> &each = {})
{
    QList<qsizetype> carets;
    for (;;) {
        const qsizetype caret = caretOffset(box);
        if (!carets.isEmpty() && carets.last() == caret)
            return carets;
        carets << caret;
        if (each)
            each();
        QTest::keyClick(box, key);
    }
}

Walk walk(QPlainTextEdit *box)
{
    box->setFocus();
    Walk walk;
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    walk.starts = caretsWhilePressing(box, Qt::Key_Down, [&] {
        QTest::keyClick(box, Qt::Key_End);
        walk.ends << caretOffset(box);
        QTest::keyClick(box, Qt::Key_Home);
    });
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    walk.pages = caretsWhilePressing(box, Qt::Key_PageDown);
    return walk;
}

// The text as a user reads it back: Qt's box's with LF breaks.
QString textOf(QPlainTextEdit *box)
{
    if (auto *program = dynamic_cast<TextBox *>(box))
        return program->text();
    // Line separators and no-break spaces as they are, which the plain text
    // makes LFs and spaces.
    return box->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString selectedText(QPlainTextEdit *box)
{
    const QTextCursor cursor = box->textCursor();
    if (auto *program = dynamic_cast<TextBox *>(box))
        return program->textBetween(cursor.selectionStart(), cursor.selectionEnd());
    return cursor.selectedText();
}

// The offset of the selection's anchor, as caretOffset.
qsizetype anchorOffset(QPlainTextEdit *box)
{
    if (auto *program = dynamic_cast<TextBox *>(box))
        return program->offsetOf(box->textCursor().anchor());
    return box->textCursor().anchor();
}

void placeCaret(QPlainTextEdit *box, qsizetype offset)
{
    QTextCursor cursor = box->textCursor();
    auto *program = dynamic_cast<TextBox *>(box);
    cursor.setPosition(program ? program->positionOf(offset) : int(offset));
    box->setTextCursor(cursor);
}

// At `offset`: each character of `keys` typed, but for \b (Backspace), \x7f
// (Delete), \x1b (Left, then Right: the caret where it was, but typing no
// longer goes on), ← (Left), ⇚ (Ctrl+Shift+Left), ⇤ (Ctrl+Home), ⌫
// (Ctrl+Backspace) and ↶ (Ctrl+Z).
void edit(QPlainTextEdit *box, qsizetype offset, const QString &keys)
{
    box->setFocus();
    placeCaret(box, offset);
    for (const QChar c : keys) {
        if (c == u'\b') {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (c == u'\x7f') {
            QTest::keyClick(box, Qt::Key_Delete);
        } else if (c == u'\x1b') {
            QTest::keyClick(box, Qt::Key_Left);
            QTest::keyClick(box, Qt::Key_Right);
        } else if (c == u'←') {
            QTest::keyClick(box, Qt::Key_Left);
        } else if (c == u'⇚') {
            QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (c == u'⇛') {
            QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (c == u'⇤') {
            QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        } else if (c == u'⌫') {
            QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
        } else if (c == u'↶') {
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        } else {
            typeText(box, QString(c));
        }
    }
}

} // namespace

class TestAsQtsBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { textbox::InstallAccessibility(); }
    void rows_asQtsBox_data();
    void rows_asQtsBox();
    void clicks_asQtsBox_data();
    void clicks_asQtsBox();
    void clickSoonAfterADoubleClick_asQtsBox_data();
    void clickSoonAfterADoubleClick_asQtsBox();
    void drawn_asQtsBox_data();
    void drawn_asQtsBox();
    void undoSteps_asQtsBox_data();
    void undoSteps_asQtsBox();
    void qobjectCast_tellsTheBoxApart();
    void downInALastRowPiecesShare_asQtsBox();
    void typedOverRows_caretInView_asQtsBox();
    void downFromAColumn_asQtsBox_data();
    void downFromAColumn_asQtsBox();
    void downAfterANewWidth_asQtsBox_data();
    void downAfterANewWidth_asQtsBox();
    void endAfterAnEditAtTheStart_asQtsBox_data();
    void endAfterAnEditAtTheStart_asQtsBox();
    void find_acrossJoins_asQtsBox_data();
    void find_acrossJoins_asQtsBox();
    void wrapModes_theBoxsOwn();
    void cutSlot_keepsEveryBreak();
    void undoSlot_takesTheUserStep_data();
    void undoSlot_takesTheUserStep();
    void plainTextFunctions_theExactText();
    void keysAtAJoin_asQtsBox_data();
    void keysAtAJoin_asQtsBox();
    void readOnly_keysChangeNothing_asQtsBox_data();
    void readOnly_keysChangeNothing_asQtsBox();
    void selectionFromTheTop_removed_asQtsBox_data();
    void selectionFromTheTop_removed_asQtsBox();
    void typedOverBreaksOfEveryForm_oneStep_asQtsBox_data();
    void typedOverBreaksOfEveryForm_oneStep_asQtsBox();
    void keysThatLeaveTheCaret_keepTheColumn_asQtsBox_data();
    void keysThatLeaveTheCaret_keepTheColumn_asQtsBox();
    void columnAfterMoves_asQtsBox_data();
    void columnAfterMoves_asQtsBox();
};

void TestAsQtsBox::rows_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<qsizetype>("editAt");
    QTest::addColumn<QString>("typed");

    for (const int width : {317, 517, 803}) {
        for (const int length : {700, 3000, 40000})
            QTest::addRow("%d characters, %d px", length, width)
                << paragraphOf(length) << width << qsizetype(-1) << QString();
        QTest::addRow("no break opportunity, %d px", width)
            << QString(5000, u'ж') << width << qsizetype(-1) << QString();
        // No-break spaces are no place to wrap: the run is one word.
        QTest::addRow("words joined by no-break spaces, %d px", width)
            << u"слово\u00A0"_s.repeated(800) << width << qsizetype(-1) << QString();
        QTest::addRow("such a run amid prose, %d px", width)
            << paragraphOf(300) + u"слово\u00A0"_s.repeated(400) + u" "_s + paragraphOf(900)
            << width << qsizetype(-1) << QString();
        // The row that ends the run goes on by words, as the run's rest
        // fits in it.
        QTest::addRow("accented letters with no place to wrap, ending past a join, %d px", width)
            << u"e\u0301"_s.repeated(PieceLength / 2 + 4) + paragraphOf(3000) << width
            << qsizetype(-1) << QString();
    }
    // Edits near where pieces meet: the rows after them flow as they would
    // in one block.
    QTest::newRow("45 Backspaces")
        << paragraphOf(SixPieces) << 517 << nearJoin(3, -6) << QString(45, u'\b');
    QTest::newRow("a word typed") << paragraphOf(SixPieces) << 517 << nearJoin(2, -24)
                                  << u"Булочная "_s;
    // A letter before a run of letters with combining accents: the end of
    // the first piece's last row moves, though its old lines measured in
    // the new text end where the new ones do.
    QTest::newRow("a letter typed before accented letters")
        << u"e\u0301"_s.repeated(SixPieces / 2) << 885 << qsizetype(0) << u"ж"_s;
    QTest::newRow("a row typed") << paragraphOf(SixPieces) << 317 << nearJoin(1, -7)
                                 << u"Съешь же ещё этих мягких французских булок. "_s;
    // A piece that ends with a line separator ends with an empty row: the
    // next piece's first row. Cut there, or left so by an edit.
    const QString run(PieceLength - PieceLength / 4, u'ж');
    QTest::newRow("a line separator where pieces meet")
        << run + u"\u2028"_s + QString(3000, u'ж') << 317 << qsizetype(-1) << QString();
    QTest::newRow("the letters after a line separator deleted, where pieces meet")
        << run + u"\u2028ab "_s + QString(3000, u'ж') << 317 << qsizetype(run.size() + 4)
        << u"\b\b\b"_s;
    // Words typed into a run with no place to wrap, a few letters before
    // where its pieces meet: the run's rest is one word with those letters,
    // which starts the next row as a whole.
    for (const int width : {317, 517, 803})
        QTest::addRow("words typed into an unbroken run, %d px", width)
            << paragraphOf(PieceLength / 4) + QString(5000, u'ж') << width << nearJoin(1, -4)
            << u" слово "_s;
}

// Down walks the rows from the first, End goes to each one's end, Page
// Down pages through: the caret stops at the same places in both boxes.
void TestAsQtsBox::rows_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(qsizetype, editAt);
    QFETCH(QString, typed);
    const Boxes boxes(text, width);
    QCOMPARE(boxes.program->viewport()->size(), boxes.qts->viewport()->size());
    if (editAt >= 0) {
        for (QPlainTextEdit *box : boxes.boxes())
            edit(box, editAt, typed);
        QCOMPARE(textOf(boxes.program.get()), textOf(boxes.qts.get()));
    }

    const Walk program = walk(boxes.program.get());
    const Walk qts = walk(boxes.qts.get());
    QCOMPARE(program.starts, qts.starts);
    QCOMPARE(program.ends, qts.ends);

    QCOMPARE(program.pages, qts.pages);
}

void TestAsQtsBox::clicks_asQtsBox_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("editAt"); // then shown from there
    QTest::addColumn<QString>("typed");

    QTest::newRow("317 px") << 317 << paragraphOf(6000) << qsizetype(-1) << QString();
    QTest::newRow("517 px") << 517 << paragraphOf(6000) << qsizetype(-1) << QString();
    // A row of emoji is one word to Qt, however many pieces it takes.
    QTest::newRow("emoji, 317 px")
        << 317 << u"😀"_s.repeated(3 * PieceLength) << qsizetype(-1) << QString();
    // Rows of a run with no place to wrap, one of which ends where two
    // pieces meet (see rows_asQtsBox).
    QTest::newRow("an unbroken run, 317 px")
        << 317 << paragraphOf(PieceLength / 4) + QString(5000, u'ж') << nearJoin(1, -4)
        << u" слово "_s;
}

// A click, a double click, a drag and a screen reader's line at points
// across every row shown, pieces meeting in many: the same in both boxes.
void TestAsQtsBox::clicks_asQtsBox()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(qsizetype, editAt);
    QFETCH(QString, typed);
    const Boxes boxes(text, width);
    QVERIFY(QTest::qWaitForWindowExposed(boxes.program.get()));
    QVERIFY(QTest::qWaitForWindowExposed(boxes.qts.get()));
    if (editAt >= 0) {
#ifdef Q_OS_WIN
        // Its rows are a pixel less apart than the font's line spacing,
        // which the drag below steps by: it ends on a row's edge, where the
        // program draws a view scrolled into a piece a pixel off Qt's.
        QSKIP("the drag ends on a row's edge, where the views are a pixel apart");
#endif
        for (QPlainTextEdit *box : boxes.boxes())
            edit(box, editAt, typed);
        // The rows about the fourth join in view, the top one not a piece's
        // first: there Qt's box, scrolled into a block, draws its rows a
        // fraction of a pixel lower than the program's, which starts a
        // block there.
        placeCaret(boxes.program.get(), nearJoin(4, 0));
        boxes.program->ensureCursorVisible();
        int top = boxes.program->verticalScrollBar()->value();
        const QTextDocument *document = boxes.program->document();
        while (top > 0 && document->findBlockByLineNumber(top).firstLineNumber() == top)
            --top;
        for (QPlainTextEdit *box : boxes.boxes())
            box->verticalScrollBar()->setValue(top);
    }
    const int row = boxes.program->fontMetrics().lineSpacing();
    const int margin = int(boxes.program->document()->documentMargin());
    const int rightmost = boxes.program->viewport()->width() - 3;

    for (int y = margin + row / 2; y < boxes.program->viewport()->height() - row; y += row) {
        for (const int x :
             {2, width / 5, width / 3, width / 2, 2 * width / 3, 4 * width / 5, rightmost}) {
            const QPoint at(x, y);
            const QString where = u"at %1, %2"_s.arg(x).arg(y);
            QList<QVariant> seen[2];
            for (int i = 0; i < 2; ++i) {
                QPlainTextEdit *box = boxes.boxes().at(i);
                QWidget *viewport = box->viewport();
                // Long after the last click: no double click.
                QTest::mouseClick(viewport, Qt::LeftButton, {}, at, 1000);
                seen[i] << caretOffset(box);
                // A drag to two rows down and back a little.
                sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
                sendMouse(viewport, QEvent::MouseMove, at + QPoint(-7, 2 * row), Qt::LeftButton);
                sendMouse(viewport, QEvent::MouseButtonRelease, at + QPoint(-7, 2 * row), {});
                seen[i] << selectedText(box) << caretOffset(box);
                QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
                seen[i] << selectedText(box);
                QAccessibleTextInterface *reader =
                    QAccessible::queryAccessibleInterface(box)->textInterface();
                int start = 0, end = 0;
                reader->textAtOffset(int(seen[i].first().toLongLong()), QAccessible::LineBoundary,
                                     &start, &end);
                // Qt's own leaves out the space a row wraps at, which then
                // is on no line: a reader going from one line's end to the
                // next would stop there. The program's line has it.
                const QString text = textOf(box);
                while (i == 1 && end < text.size() && text.at(end) == u' ')
                    ++end;
                seen[i] << start << end;
            }
            QVERIFY2(seen[0] == seen[1],
                     qPrintable(where + u": "_s + QDebug::toString(seen[0]) + u" against "_s
                                + QDebug::toString(seen[1])));
        }
    }
}

void TestAsQtsBox::clickSoonAfterADoubleClick_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row"); // clicked, after a double click in the third
    QTest::addColumn<bool>("allSelected"); // before the click
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");

    const QString lines = u"\r\rСъешь же ещё\nэтих мягких булок"_s;
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("the same place: a triple click") << lines << 2 << false << none << 1;
    QTest::newRow("the same place again: a triple click, then a click")
        << lines << 2 << false << none << 2;
    // Qt's box shows the caret at the end of the line a triple click selects.
    QTest::newRow("the same place in a long line: a triple click")
        << paragraphOf(SixPieces) << 2 << false << none << 1;
    QTest::newRow("the same place in a long line: a triple click, then a click with Shift")
        << paragraphOf(SixPieces) << 2 << false << shift << 2;
    QTest::newRow("another row") << lines << 0 << false << none << 1;
    QTest::newRow("another row, with Shift") << lines << 0 << false << shift << 1;
    QTest::newRow("another row, with Shift, all selected") << lines << 1 << true << shift << 1;
    // The word the double click chose goes on across joins.
    QTest::newRow("another row of a word across joins, with Shift")
        << QString(SixPieces, u'ы') << 0 << false << shift << 1;
}

// A press soon after a double click is a triple click only near it, as in
// Qt's box; elsewhere it is a click, with Shift one that extends the
// selection.
void TestAsQtsBox::clickSoonAfterADoubleClick_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(bool, allSelected);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);
    const Boxes boxes(text, 317);
    const int spacing = boxes.program->fontMetrics().lineSpacing();
    const int margin = int(boxes.program->document()->documentMargin());
    const auto rowAt = [&](int n) { return QPoint(40, margin + n * spacing + spacing / 2); };
    QList<QVariant> seen[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, rowAt(2));
        if (allSelected)
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        for (int click = 0; click < clicks; ++click)
            QTest::mouseClick(box->viewport(), Qt::LeftButton, modifiers, rowAt(row));
        seen[i] << anchorOffset(box) << caretOffset(box)
                << box->viewport()->rect().intersects(box->cursorRect());
    }
    QCOMPARE(seen[0], seen[1]);
}

void TestAsQtsBox::drawn_asQtsBox_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scrolledRows");

    for (const int width : {317, 517, 803}) {
        for (const int rows : {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
            QTest::addRow("%d px, %d rows down", width, rows) << width << rows;
    }
}

// The text as drawn, a selection across many rows, scrolled so that each
// row in turn is at the top: the same pixels in both boxes, but for the
// program's border.
void TestAsQtsBox::drawn_asQtsBox()
{
    QFETCH(int, width);
    QFETCH(int, scrolledRows);
    const Boxes boxes(paragraphOf(6000), width);
    for (QPlainTextEdit *box : boxes.boxes()) {
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->setCursorWidth(0); // no blinking caret to catch
        QTextCursor selection = box->textCursor();
        auto *program = dynamic_cast<TextBox *>(box);
        selection.setPosition(program ? program->positionOf(300) : 300);
        selection.setPosition(program ? program->positionOf(2300) : 2300, QTextCursor::KeepAnchor);
        box->setTextCursor(selection);
        box->verticalScrollBar()->setValue(scrolledRows);
        box->viewport()->repaint();
    }
    QCoreApplication::processEvents(); // what the paints asked for
    // From just below the top of the first row (inside the program's
    // border): Qt puts a row a pixel lower where it is not a block's first,
    // and the program's pieces are blocks.
    const auto drawn = [](QPlainTextEdit *box) {
        const int rowTop = box->cursorRect(box->cursorForPosition(QPoint(2, 2))).top();
        const QRect inside = box->viewport()->rect().adjusted(2, 2 + rowTop, -2, -20 + rowTop);
        return box->viewport()->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(drawn(boxes.program.get()), drawn(boxes.qts.get()));
}

void TestAsQtsBox::undoSteps_asQtsBox_data()
{
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<QString>("keys");

    QTest::newRow("1,700 characters typed") << SixPieces / 10 << paragraphOf(1700);
    QTest::newRow("12 Backspaces across a join") << nearJoin(1, 5) << QString(12, u'\b');
    QTest::newRow("12 Deletes across a join") << nearJoin(1, -7) << QString(12, u'\x7f');
    QTest::newRow("Backspaces, then typing") << nearJoin(1, 5) << u"\b\b\b\bтекст"_s;
    QTest::newRow("typing, a pause of the caret, typing")
        << nearJoin(1, -7) << u"один\x1bдва три"_s;
    QTest::newRow("a word retyped across a join")
        << nearJoin(1, 8) << QString(20, u'\b') + paragraphOf(25);
    // Deletions that leave a piece short, which then joins its neighbour.
    const qsizetype mostOfAPiece = PieceLength - PieceLength / 4;
    QTest::newRow("most of a piece Backspaced across a join")
        << nearJoin(1, 5) << QString(mostOfAPiece, u'\b');
    QTest::newRow("most of a piece Deleted across a join")
        << nearJoin(1, -7) << QString(mostOfAPiece, u'\x7f');
    QTest::newRow("most of a piece Deleted, then one more a character to the left")
        << nearJoin(1, -7) << QString(mostOfAPiece, u'\x7f') + u"←\x7f"_s;
    // Backspaces across a join, then (Ctrl+Home) a word deleted where there
    // is none: the Delete after it is a step of its own.
    QTest::newRow("Backspaces across a join, nothing deleted, Delete")
        << nearJoin(1, 5) << QString(12, u'\b') + u"⇤⌫\x7f"_s;
    // Words typed over (pieces are joined), a word deleted and that undone:
    // a deletion puts no text back in, so the typing after it goes on with
    // the typing before it, as in Qt's box.
    QTest::newRow("words typed over, Ctrl+Backspace undone, typing")
        << qsizetype(0) << QString(PieceLength / 6, u'⇛') + u"x⌫↶ещё"_s;
}

// Undo steps back as many times as in Qt's box to the text before, and
// Redo as many to the text after, each leaving the caret where Qt's does.
void TestAsQtsBox::undoSteps_asQtsBox()
{
    QFETCH(qsizetype, at);
    QFETCH(QString, keys);
    const QString text = paragraphOf(SixPieces);
    const Boxes boxes(text, 517);
    QList<int> steps[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        edit(box, at, keys);
        const QString edited = textOf(box);
        int undone = 0;
        for (; textOf(box) != text && undone < 2000; ++undone)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        steps[i] << int(caretOffset(box));
        int redone = 0;
        for (; textOf(box) != edited && redone < 2000; ++redone)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        steps[i] << undone << redone << int(caretOffset(box));
    }
    QCOMPARE(textOf(boxes.program.get()), textOf(boxes.qts.get()));
    QCOMPARE(steps[0], steps[1]);
}

void TestAsQtsBox::keysAtAJoin_asQtsBox_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("overwrite");

    const struct
    {
        const char *name;
        QKeyCombination key;
    } keys[] = {
        {"Backspace", QKeyCombination(Qt::Key_Backspace)},
        {"Shift+Backspace", QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace)},
        {"Delete", QKeyCombination(Qt::Key_Delete)},
        {"Ctrl+Backspace", QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace)},
        {"Ctrl+Delete", QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)},
        {"Enter", QKeyCombination(Qt::Key_Return)},
    };
    for (const bool overwrite : {false, true}) {
        const char *mode = overwrite ? "overwrite" : "insert";
        for (const auto &key : keys)
            QTest::addRow("%s, %s", key.name, mode) << key.key << QString() << overwrite;
        QTest::addRow("ABC typed, %s", mode) << QKeyCombination() << u"ABC"_s << overwrite;
    }
}

// Each key at a join, a character before it and one after, then undone:
// the text and the caret as in Qt's box, in either mode.
void TestAsQtsBox::keysAtAJoin_asQtsBox()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, typed);
    QFETCH(bool, overwrite);
    const QString text = paragraphOf(SixPieces);
    for (const qsizetype shift : {-1, 0, 1}) {
        const Boxes boxes(text, 517);
        const qsizetype join =
            boxes.program->offsetOf(boxes.program->document()->firstBlock().next().position());
        QList<QVariant> seen[2];
        for (int i = 0; i < 2; ++i) {
            QPlainTextEdit *box = boxes.boxes().at(i);
            box->setOverwriteMode(overwrite);
            if (typed.isEmpty()) {
                box->setFocus();
                placeCaret(box, join + shift);
                QTest::keyClick(box, key.key(), key.keyboardModifiers());
            } else {
                edit(box, join + shift, typed);
            }
            seen[i] << textOf(box) << caretOffset(box);
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            seen[i] << textOf(box) << caretOffset(box);
        }
        // Qt's box does not give back what was typed over; the program does,
        // a character a step.
        if (overwrite && !typed.isEmpty()) {
            for (qsizetype i = 1; i < typed.size(); ++i)
                QTest::keyClick(boxes.program.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(boxes.program->text(), text);
            seen[0] = seen[0].mid(0, 2);
            seen[1] = seen[1].mid(0, 2);
        }
        for (int at = 0; at < seen[0].size(); at += 2) {
            // The program's CR LF is one break in Qt's box.
            const QString withCrLf = seen[0][at].toString();
            seen[0][at + 1] = seen[0][at + 1].toLongLong()
                - withCrLf.left(seen[0][at + 1].toLongLong()).count(u"\r\n"_s);
            seen[0][at] = QString(withCrLf).replace(u"\r\n"_s, u"\n"_s);
            const QString program = seen[0][at].toString();
            const QString qts = seen[1][at].toString();
            qsizetype differ = 0;
            while (differ < std::min(program.size(), qts.size()) && program[differ] == qts[differ])
                ++differ;
            QVERIFY2(program == qts,
                     qPrintable(u"%1 from the join, %2: the texts differ from %3: %4 against %5"_s
                                    .arg(shift)
                                    .arg(at ? u"undone"_s : u"done"_s)
                                    .arg(differ)
                                    .arg(program.mid(differ, 12), qts.mid(differ, 12))));
        }
        QVERIFY2(seen[0] == seen[1],
                 qPrintable(u"%1 from the join: carets %2 against %3"_s.arg(shift).arg(
                     QDebug::toString(seen[0]).right(60), QDebug::toString(seen[1]).right(60))));
    }
}

void TestAsQtsBox::readOnly_keysChangeNothing_asQtsBox_data()
{
    QTest::addColumn<QKeyCombination>("key");

    QTest::newRow("Enter") << QKeyCombination(Qt::Key_Return);
    QTest::newRow("Shift+Enter") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Return);
    QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace);
    QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete);
    QTest::newRow("Ctrl+Backspace") << QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace);
    QTest::newRow("Ctrl+Delete") << QKeyCombination(Qt::ControlModifier, Qt::Key_Delete);
    QTest::newRow("a letter") << QKeyCombination(Qt::Key_X);
    QTest::newRow("Ctrl+X") << QKeyCombination(Qt::ControlModifier, Qt::Key_X);
    QTest::newRow("Ctrl+V") << QKeyCombination(Qt::ControlModifier, Qt::Key_V);
    QTest::newRow("Ctrl+Z") << QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}

// A read-only box with a line held in pieces: no key changes its text, at
// a join or beside one, and the caret goes where Qt's goes.
void TestAsQtsBox::readOnly_keysChangeNothing_asQtsBox()
{
    QFETCH(QKeyCombination, key);
    const QString text = paragraphOf(SixPieces);
    const Boxes boxes(text, 517);
    QGuiApplication::clipboard()->setText(u"вставка"_s);
    // Where the first two pieces meet, and a little after.
    const qsizetype join =
        boxes.program->offsetOf(boxes.program->document()->firstBlock().next().position());
    for (const qsizetype at : {join, join + 3}) {
        QList<QVariant> seen[2];
        for (int i = 0; i < 2; ++i) {
            QPlainTextEdit *box = boxes.boxes().at(i);
            // An edit to undo, made before the box turned read-only.
            box->setReadOnly(false);
            edit(box, at, u"й"_s);
            box->setReadOnly(true);
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
            seen[i] << textOf(box) << caretOffset(box);
        }
        QCOMPARE(seen[0], seen[1]);
    }
}

void TestAsQtsBox::find_acrossJoins_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("flags");

    const QString prose = paragraphOf(SixPieces);
    QTest::newRow("forward") << prose << u"булок"_s << 0;
    QTest::newRow("backward") << prose << u"булок"_s << int(QTextDocument::FindBackward);
    QTest::newRow("case-sensitive")
        << prose << u"Съешь"_s << int(QTextDocument::FindCaseSensitively);
    QTest::newRow("any case") << prose << u"съешь"_s << 0;
    QTest::newRow("whole words") << prose << u"же"_s << int(QTextDocument::FindWholeWords);
    QTest::newRow("a part of words") << prose << u"же"_s << 0;
    // Where no word ends, a piece ends anywhere: matches go on across joins.
    const QString run = u"абвгд"_s.repeated(600);
    QTest::newRow("in a run, forward") << run << u"гдабв"_s << 0;
    QTest::newRow("in a run, backward") << run << u"гдабв"_s << int(QTextDocument::FindBackward);
}

// Every match of a word in a long paragraph, one find() after another:
// the same selections as in Qt's box, those across a join included.
void TestAsQtsBox::find_acrossJoins_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, flags);
    const auto options = QTextDocument::FindFlags(flags);
    const Boxes boxes(text, 517);
    QList<qsizetype> found[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        placeCaret(box, options & QTextDocument::FindBackward ? text.size() : 0);
        auto *program = qobject_cast<TextBox *>(box);
        while (program ? program->find(word, options) : box->find(word, options)) {
            const QTextCursor cursor = box->textCursor();
            found[i] << (program ? program->offsetOf(cursor.selectionStart())
                                 : cursor.selectionStart());
        }
    }
    QVERIFY(found[1].size() > 10);
    QCOMPARE(found[0], found[1]);
}

template <typename Box>
constexpr bool canSetWrap = requires(Box &box)
{
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
}
|| requires(Box &box)
{
    box.setWordWrapMode(QTextOption::NoWrap);
};

// The box's wrap, which it keeps, is what it says.
void TestAsQtsBox::wrapModes_theBoxsOwn()
{
    TextBox box;
    QCOMPARE(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    static_assert(canSetWrap<QPlainTextEdit> && !canSetWrap<TextBox>,
                  "the box's wrap cannot be changed");
}

// cut(), as Ctrl+X: the text cut out whole, the breaks left in their forms.
void TestAsQtsBox::cutSlot_keepsEveryBreak()
{
    TextBox box;
    box.setText(u"x\r\nb\nc"_s);
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    QMetaObject::invokeMethod(&box, "cut");
    QCOMPARE(box.text(), u"x\r\nc"_s);
    box.undo();
    QCOMPARE(box.text(), u"x\r\nb\nc"_s);
}

void TestAsQtsBox::undoSlot_takesTheUserStep_data()
{
    QTest::addColumn<bool>("byName");

    QTest::newRow("called") << false;
    QTest::newRow("by name, through the meta-object") << true;
}

// undo() and redo() take the steps Ctrl+Z and Ctrl+Y take: six Backspaces
// across a join come back whole.
void TestAsQtsBox::undoSlot_takesTheUserStep()
{
    QFETCH(bool, byName);
    const QString text = paragraphOf(SixPieces);
    TextBox box;
    box.setText(text);
    box.show();
    const qsizetype join = box.offsetOf(box.document()->firstBlock().next().position());
    edit(&box, join + 3, QString(6, u'\b'));
    const QString edited = box.text();
    QCOMPARE(edited.size(), text.size() - 6);
    if (byName)
        QMetaObject::invokeMethod(&box, "undo");
    else
        box.undo();
    QCOMPARE(box.text(), text);
    if (byName)
        QMetaObject::invokeMethod(&box, "redo");
    else
        box.redo();
    QCOMPARE(box.text(), edited);
}

// Qt's plain text functions read and write the text as the box holds it.
void TestAsQtsBox::plainTextFunctions_theExactText()
{
    TextBox box;
    const QString line = u"слово\u00A0"_s.repeated(500);
    box.setPlainText(u"a\r\n"_s + line);
    QCOMPARE(box.toPlainText(), u"a\r\n"_s + line);
    box.appendPlainText(u"b\rc"_s);
    QCOMPARE(box.toPlainText(), u"a\r\n"_s + line + u"\r\nb\rc"_s);
    box.moveCursor(QTextCursor::Start);
    box.insertPlainText(u"z\n"_s);
    QCOMPARE(box.toPlainText(), u"z\na\r\n"_s + line + u"\r\nb\rc"_s);
    box.undo();
    box.undo();
    QCOMPARE(box.toPlainText(), u"a\r\n"_s + line);
}

// Rows of a long paragraph selected from the top and typed over: the
// pieces the removal left short are joined, and the caret is still in view,
// where Qt's box shows it.
void TestAsQtsBox::typedOverRows_caretInView_asQtsBox()
{
    const Boxes boxes(u"<p>\n"_s + paragraphOf(SixPieces), 510);
    QList<QVariant> seen[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        for (int row = 0; row < 7; ++row)
            QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        typeText(box, u"ж"_s);
        seen[i] << caretOffset(box) << box->viewport()->rect().contains(box->cursorRect());
    }
    QCOMPARE(seen[0], seen[1]);
    QVERIFY(seen[1].at(1).toBool());
}

void TestAsQtsBox::downFromAColumn_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<bool>("select");
    QTest::addColumn<Qt::Key>("key");

    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
        const char *by = key == Qt::Key_Down ? "" : ", by pages";
        for (const QString &firstLine : {u"ж"_s, u"жж"_s, u"<p>"_s, u"Съешь"_s}) {
            const QString text = firstLine + u"\n"_s + paragraphOf(SixPieces);
            for (const bool select : {false, true})
                QTest::addRow("from after %s%s%s", qPrintable(firstLine),
                              select ? ", selecting" : "", by)
                    << text << firstLine.size() << select << key;
        }
        // The column a letter into the line that goes on in the pieces.
        QTest::addRow("from after ж in a long line, selecting%s", by)
            << u"жж<p>"_s + paragraphOf(12 * PieceLength) << qsizetype(1) << true << key;
    }
}

// Down (or Page Down), row after row, from a column a fraction of a pixel
// into a character: the caret at the same places in both boxes, the rows pieces
// share among them. (Qt keeps its column to a fraction of a pixel; its
// cursor tells it only in whole ones.)
void TestAsQtsBox::downFromAColumn_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(bool, select);
    QFETCH(Qt::Key, key);
    const Boxes boxes(text, 510);
    QList<qsizetype> carets[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        placeCaret(box, caret);
        for (int row = 0; row < 30; ++row) {
            QTest::keyClick(box, key, select ? Qt::ShiftModifier : Qt::NoModifier);
            carets[i] << caretOffset(box);
        }
    }
    QCOMPARE(carets[0], carets[1]);
}

void TestAsQtsBox::downAfterANewWidth_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // after the click, at 517 px
    QTest::addColumn<bool>("thenLeft"); // the caret moved on from the click

    for (const bool thenLeft : {false, true}) {
        const char *how = thenLeft ? ", then Left" : "";
        QTest::addRow("prose, narrower%s", how) << paragraphOf(SixPieces) << 317 << thenLeft;
        QTest::addRow("prose, wider%s", how) << paragraphOf(SixPieces) << 803 << thenLeft;
        QTest::addRow("emoji, narrower%s", how) << u"😀"_s.repeated(300) << 135 << thenLeft;
    }
}

// The caret put somewhere, then the box made wider or narrower: Down keeps
// the column the caret had where it was put, as in Qt's box, not the one
// its row now gives it.
void TestAsQtsBox::downAfterANewWidth_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, thenLeft);
    const Boxes boxes(text, 517);
    QList<qsizetype> carets[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(300, 40), 1000);
        if (thenLeft)
            QTest::keyClick(box, Qt::Key_Left);
        box->resize(width, box->height());
        for (int row = 0; row < 3; ++row) {
            QTest::keyClick(box, Qt::Key_Down);
            carets[i] << caretOffset(box);
        }
    }
    QCOMPARE(carets[0], carets[1]);
}

void TestAsQtsBox::endAfterAnEditAtTheStart_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // at the start

    const QString unbroken(40 * PieceLength, u'ж');
    QTest::newRow("a letter before an unbroken line") << unbroken << u"ж"_s;
    QTest::newRow("a space before an unbroken line") << unbroken << u" "_s;
    QTest::newRow("a letter before prose") << paragraphOf(40 * PieceLength) << u"ж"_s;
}

// An edit at the start of a long line moves its rows down to its end (in
// an unbroken line every one): Ctrl+End, then Home, finds the last row
// where Qt's box has it, though none of the rows between was shown.
void TestAsQtsBox::endAfterAnEditAtTheStart_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    const Boxes boxes(text, 317);
    QList<qsizetype> carets[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        placeCaret(box, 0);
        typeText(box, typed);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Home);
        carets[i] << caretOffset(box);
        QTest::keyClick(box, Qt::Key_Up);
        carets[i] << caretOffset(box);
    }
    QCOMPARE(carets[0], carets[1]);
}

// Down in the last row goes nowhere, as in Qt's box, where that row is
// shared by two pieces and the caret is in its first.
void TestAsQtsBox::downInALastRowPiecesShare_asQtsBox()
{
    // A paragraph whose last join falls inside its last row.
    QString text;
    std::unique_ptr<Boxes> boxes;
    for (qsizetype length = 2100; length < 3100 && !boxes; length += 7) {
        auto tried = std::make_unique<Boxes>(paragraphOf(length), 317);
        const QTextDocument *doc = tried->program->document();
        const QTextBlock last = doc->lastBlock();
        doc->documentLayout()->blockBoundingRect(last); // laid out
        if (ContinuesLine(last) && WrapLayout::SharesFirstRow(last)
            && last.layout()->lineCount() == 1) {
            text = paragraphOf(length);
            boxes = std::move(tried);
        }
    }
    QVERIFY(boxes);
    QList<qsizetype> seen[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes->boxes().at(i);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Home);
        seen[i] << caretOffset(box);
        QTest::keyClick(box, Qt::Key_Down);
        seen[i] << caretOffset(box);
        QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        seen[i] << caretOffset(box);
    }
    QCOMPARE(seen[0], seen[1]);
}

// Qt's casts and findChild know the box as a class of its own (which
// Qt 6.8 requires of them at compile time).
void TestAsQtsBox::qobjectCast_tellsTheBoxApart()
{
    const Boxes boxes(u"text"_s, 317);
    QCOMPARE(qobject_cast<TextBox *>(boxes.program.get()), boxes.program.get());
    QCOMPARE(qobject_cast<TextBox *>(boxes.qts.get()), nullptr);
    QVERIFY(boxes.program->inherits("textbox::TextBox"));
}

void TestAsQtsBox::selectionFromTheTop_removed_asQtsBox_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("typed");

    QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << QString();
    QTest::newRow("Backspace") << QKeySequence(Qt::Key_Backspace) << QString();
    QTest::newRow("Cut") << QKeySequence(QKeySequence::Cut) << QString();
    QTest::newRow("typed over") << QKeySequence() << u"ж"_s;
}

// A selection from the first line down into a long paragraph, across the
// break and the paragraph's first join, taken away: the first line then
// starts with a piece of the paragraph, which goes on no line before it.
void TestAsQtsBox::selectionFromTheTop_removed_asQtsBox()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, typed);
    const Boxes boxes(u"<p>\n"_s + paragraphOf(SixPieces), 517);
    QList<QVariant> seen[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        for (int row = 0; row < 20; ++row)
            QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        if (typed.isEmpty())
            QTest::keySequence(box, key);
        else
            typeText(box, typed);
        seen[i] << textOf(box) << caretOffset(box);
        // And the rows it shows then, as Down walks them.
        seen[i] << QVariant::fromValue(walk(box).starts);
    }
    seen[0][0] = seen[0][0].toString().replace(u"\r\n"_s, u"\n"_s);
    QCOMPARE(seen[0], seen[1]);
}

void TestAsQtsBox::typedOverBreaksOfEveryForm_oneStep_asQtsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at"); // where the selection starts, a break one
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("pasted"); // over the selection, before typing

    for (const QString &pasted : {QString(), u"один\nдва"_s}) {
        const char *how = pasted.isEmpty() ? "typed over" : "pasted over, then typed";
        QTest::addRow("%s, from the start, CR, LF, LF", how)
            << u"\r<p>\n\nxyz"_s << 0 << 7 << pasted;
        QTest::addRow("%s, from a line, CR, LF, LF", how) << u"a\rb\nc\nxyz"_s << 0 << 7 << pasted;
        QTest::addRow("%s, CR LF, LF, CR LF", how) << u"a\r\nb\nc\r\nxyz"_s << 0 << 7 << pasted;
        QTest::addRow("%s, the last line and its LF", how)
            << u"\r\n<p>\r\nж\n"_s << 5 << 2 << pasted;
    }
}

// Text typed over a selection of breaks in other forms than the box's own,
// or typed after a paste over it, goes back with the selection in one Undo,
// as in Qt's box.
void TestAsQtsBox::typedOverBreaksOfEveryForm_oneStep_asQtsBox()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, selected);
    QFETCH(QString, pasted);
    const Boxes boxes(text, 300);
    int undone[2] = {};
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        const QString before = textOf(box);
        box->setFocus();
        for (int c = 0; c < at; ++c)
            QTest::keyClick(box, Qt::Key_Right);
        for (int c = 0; c < selected; ++c)
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(box, QKeySequence::Paste);
        }
        typeText(box, u"ab"_s);
        for (; textOf(box) != before && undone[i] < 10; ++undone[i])
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(undone[0], undone[1]);
}

void TestAsQtsBox::keysThatLeaveTheCaret_keepTheColumn_asQtsBox_data()
{
    QTest::addColumn<QKeySequence>("between");

    QTest::newRow("Ctrl+Up") << QKeySequence(Qt::ControlModifier | Qt::Key_Up);
    QTest::newRow("Ctrl+Down") << QKeySequence(Qt::ControlModifier | Qt::Key_Down);
    QTest::newRow("Ctrl+C") << QKeySequence(QKeySequence::Copy);
    QTest::newRow("Shift alone") << QKeySequence(Qt::Key_Shift);
    QTest::newRow("Ctrl+Shift+Down")
        << QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Down);
}

// Down through a short line and on: the column it started from comes back
// after a key that moved nothing, as in Qt's box.
void TestAsQtsBox::keysThatLeaveTheCaret_keepTheColumn_asQtsBox()
{
    QFETCH(QKeySequence, between);
    const Boxes boxes(u"один\nдваж\nодинодин\nдва\nдваa\nодинодин"_s, 300);
    QList<qsizetype> carets[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        placeCaret(box, 9);
        for (int row = 0; row < 4; ++row) {
            QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
            carets[i] << caretOffset(box);
            if (row == 1)
                QTest::keySequence(box, between);
        }
    }
    QCOMPARE(carets[0], carets[1]);
}

void TestAsQtsBox::columnAfterMoves_asQtsBox_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");

    const QKeyCombination up(Qt::Key_Up), down(Qt::Key_Down);
    const QKeyCombination pageUp(Qt::Key_PageUp), pageDown(Qt::Key_PageDown);
    // Page Up and Page Down keep the column as Down and Up do.
    QTest::newRow("Page Up to the first row, Down")
        << QList<QKeyCombination>{pageUp, down, down, down};
    QTest::newRow("Shift+Page Up, Up, Down")
        << QList<QKeyCombination>{Qt::ShiftModifier | Qt::Key_PageUp, up, down, down};
    QTest::newRow("Down through a short line, Page Down, Up")
        << QList<QKeyCombination>{down, down, pageDown, up, up};
    QTest::newRow("Page Down, Page Up, Down")
        << QList<QKeyCombination>{pageDown, pageUp, down, down};
    // Shift+Down in the last row selects to the end, Shift+Up in the first
    // to the start: the column is then the caret's there.
    const QKeyCombination selectDown(Qt::ShiftModifier | Qt::Key_Down);
    const QKeyCombination selectUp(Qt::ShiftModifier | Qt::Key_Up);
    QTest::newRow("Shift+Down to the end, Up")
        << QList<QKeyCombination>{selectDown, selectDown, selectDown, selectDown, up, up, up};
    QTest::newRow("Shift+Up to the start, Down")
        << QList<QKeyCombination>{selectUp, selectUp, selectUp, down, down};
}

// After each move, the caret where Qt's box puts it: the moves by rows go
// on from the column the moves before left them.
void TestAsQtsBox::columnAfterMoves_asQtsBox()
{
    QFETCH(QList<QKeyCombination>, keys);
    const Boxes boxes(u"один\nдва\nодинодин\nж\nдваa\nодинодин"_s, 300);
    QList<qsizetype> carets[2];
    for (int i = 0; i < 2; ++i) {
        QPlainTextEdit *box = boxes.boxes().at(i);
        box->setFocus();
        placeCaret(box, 16); // after the third line's "одинод"
        for (const QKeyCombination key : keys) {
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
            carets[i] << caretOffset(box);
        }
    }
    QCOMPARE(carets[0], carets[1]);
}

QTEST_MAIN(TestAsQtsBox)
#include "tst_asqtsbox.moc"
