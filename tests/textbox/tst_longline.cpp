// SPDX-License-Identifier: GPL-3.0-or-later
// A long line is held in pieces (pieces.h), and the user must not be able
// to tell: through key events only, the box behaves as a plain text box
// whose line is one. Qt's own QPlainTextEdit is the reference for the model
// of such a box (PlainTextModel); the model is then the reference for this
// box on a line of 100,000 characters.

#include "pieces.h"
#include "textbox.h"
#include "wraplayout.h"

#include "plaintextmodel.h"
#include "mouse.h"
#include "shownbox.h"
#include "typing.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace textbox;

namespace {

// The text of a box in the model's units: every break one '\n'.
QString unitsOf(QString text)
{
    return text.replace(u"\r\n"_s, u"\n"_s).replace(QChar::ParagraphSeparator, u'\n');
}

// Where the box's soft breaks (joins) are, in the model's units.
QList<qsizetype> joinsOf(const QPlainTextEdit &box)
{
    QList<qsizetype> joins;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        if (BreakBefore(block) == BlockBreak::Soft)
            joins << block.position() - joins.size() - 1;
    }
    return joins;
}

// A document position in the model's units: a join is no unit.
qsizetype unitOffset(const QPlainTextEdit &box, int position)
{
    qsizetype joins = 0;
    for (QTextBlock block = box.document()->firstBlock();
         block.isValid() && block.position() <= position; block = block.next())
        joins += BreakBefore(block) == BlockBreak::Soft ? 1 : 0;
    return position - joins;
}

// Whether a soft break follows the document position.
bool joinFollows(const QPlainTextEdit &box, int position)
{
    const QTextBlock block = box.document()->findBlock(position);
    return block.isValid() && position == block.position() + block.length() - 1
        && block.next().isValid() && BreakBefore(block.next()) == BlockBreak::Soft;
}

QString textOf(const QPlainTextEdit &box)
{
    if (auto *ours = dynamic_cast<const TextBox *>(&box))
        return unitsOf(ours->text());
    return unitsOf(box.document()->toRawText());
}

void press(QWidget *box, QKeySequence::StandardKey key)
{
    const QKeyCombination combination = QKeySequence::keyBindings(key).constFirst()[0];
    QTest::keyClick(box, combination.key(), combination.keyboardModifiers());
}

// One random step, sent to the box as keys and done to the model; returns
// what it was, for the message of a failure.
QString randomStep(QRandomGenerator &random, QPlainTextEdit &box, PlainTextModel &model,
                   bool longMoves, const QList<qsizetype> &joins)
{
    static const QString typed = u"ab ж.я"_s;
    const int roll = random.bounded(100);
    const auto arrows = [&](bool forward, bool select, int count) {
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(&box, forward ? Qt::Key_Right : Qt::Key_Left,
                            select ? Qt::ShiftModifier : Qt::NoModifier);
            model.move(forward, select);
        }
        return u"%1%2 x%3"_s.arg(select ? u"Shift+"_s : QString(), forward ? u"Right"_s : u"Left"_s)
            .arg(count);
    };
    if (roll < 30)
        return arrows(roll % 2, false, 1 + random.bounded(4));
    if (roll < 36)
        return arrows(roll % 2, true, 1 + random.bounded(6));
    if (roll < 40)
        return arrows(roll % 2, false, 5 + random.bounded(30));
    if (roll < 42)
        return arrows(roll % 2, false,
                      longMoves ? 1 + random.bounded(2500) : 1 + random.bounded(30));
    if (roll < 46 && !joins.isEmpty()) {
        // By arrows to the nearest join, where the box's own handling is.
        const qsizetype join =
            *std::min_element(joins.cbegin(), joins.cend(), [&](qsizetype a, qsizetype b) {
                return std::abs(a - model.position()) < std::abs(b - model.position());
            });
        return arrows(join > model.position(), false, int(std::abs(join - model.position())));
    }
    if (roll < 57) {
        const QChar c = typed.at(random.bounded(typed.size()));
        typeText(&box, QString(c));
        model.type(c);
        return u"type '%1'"_s.arg(c);
    }
    const int caret = box.textCursor().position();
    if (roll < 73) {
        const bool backspace = roll < 65;
        const bool acrossJoin =
            !box.textCursor().hasSelection() && joinFollows(box, backspace ? caret - 1 : caret);
        const qsizetype joins = joinsOf(box).size();
        QTest::keyClick(&box, backspace ? Qt::Key_Backspace : Qt::Key_Delete);
        // Fewer joins: the box joined a piece the deletion left short.
        const bool joinedPieces = joinsOf(box).size() < joins;
        if (backspace)
            model.backspace(acrossJoin || joinedPieces);
        else
            model.del(acrossJoin || joinedPieces);
        return backspace ? u"Backspace"_s : u"Delete"_s;
    }
    if (roll < 75) {
        QTest::keyClick(&box, Qt::Key_Return);
        model.enter();
        return u"Return"_s;
    }
    if (roll < 77) {
        press(&box, QKeySequence::Cut);
        model.cut();
        return u"Cut"_s;
    }
    if (roll < 80) {
        press(&box, QKeySequence::Copy);
        model.copy();
        return u"Copy"_s;
    }
    // Not at the very start: undone, Qt puts the caret after a paste there
    // by rules of its own, for formats a plain text does not have.
    if (roll < 84 && std::min(model.position(), model.anchor()) > 0) {
        press(&box, QKeySequence::Paste);
        model.paste();
        return u"Paste"_s;
    }
    if (roll < 84)
        return u"(no Paste at the start)"_s;
    if (roll < 93) {
        press(&box, QKeySequence::Undo);
        model.undo();
        return u"Undo"_s;
    }
    press(&box, QKeySequence::Redo);
    model.redo();
    return u"Redo"_s;
}

using MakeBox = std::function<std::unique_ptr<QPlainTextEdit>(const QString &)>;

std::unique_ptr<QPlainTextEdit> qtsOwnBox(const QString &text)
{
    auto box = std::make_unique<QPlainTextEdit>();
    box->setPlainText(text);
    return box;
}

std::unique_ptr<QPlainTextEdit> programsBox(const QString &text)
{
    auto box = std::make_unique<TextBox>();
    box->setText(text);
    return box;
}

} // namespace

Q_DECLARE_METATYPE(MakeBox)

class TestLongLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomSteps_asAPlainTextBox_data();
    void randomSteps_asAPlainTextBox();
    void homeEndUpDown_asInAWrappedLine_data();
    void homeEndUpDown_asInAWrappedLine();
    void wordMoves_takeTheLineWhole_data();
    void wordMoves_takeTheLineWhole();
    void wordDeletion_acrossAJoin();
    void caretOnAJoin_sameFromEitherSide();
    void clickRightOfALineAtAJoin_typesBeforeItsSpace();
    void doubleAndTripleClick_selectAcrossJoins();
    void longPaste_heldInPieces_undoneInOneStep();
    void inputMethodCommit_cutAsTyping();
    void longParagraph_piecesEndWhereALineMayWrap_data();
    void longParagraph_piecesEndWhereALineMayWrap();
    void shortPieces_joinTheirNeighbours_data();
    void shortPieces_joinTheirNeighbours();
};

void TestLongLine::randomSteps_asAPlainTextBox_data()
{
    QTest::addColumn<MakeBox>("makeBox");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("steps");
    QTest::addColumn<quint32>("seed");

    const QString prose = u"Съешь же ещё этих мягких французских булок, да выпей чаю"_s;
    const QString proseLine = QString(prose + u' ').repeated(100000 / (prose.size() + 1));
    QTest::newRow("the model, against Qt's own box")
        << MakeBox(qtsOwnBox) << prose << 3000 << 20261215u;
    QTest::newRow("this box, a short line") << MakeBox(programsBox) << prose << 3000 << 20261215u;
    // Other runs, each of which once found a fault: an edit merged into a
    // step redone (2, 3, 8), a Return where pieces meet redone (7), a
    // deletion next to a run that had joined pieces (16).
    for (const quint32 seed : {2u, 3u, 8u})
        QTest::addRow("this box, a short line, run %u", seed)
            << MakeBox(programsBox) << prose << 3000 << seed;
    QTest::newRow("this box, 100,000 characters with spaces")
        << MakeBox(programsBox) << proseLine << 2000 << 20261215u;
    for (const quint32 seed : {7u, 16u})
        QTest::addRow("this box, 100,000 characters with spaces, run %u", seed)
            << MakeBox(programsBox) << proseLine << 500 << seed;
    QTest::newRow("this box, 100,000 characters unbroken")
        << MakeBox(programsBox) << QString(100000, u'ж') << 2000 << 20261215u;
}

void TestLongLine::randomSteps_asAPlainTextBox()
{
    QFETCH(MakeBox, makeBox);
    QFETCH(QString, line);
    QFETCH(int, steps);
    QFETCH(quint32, seed);
    const std::unique_ptr<QPlainTextEdit> box = makeBox(line);
    PlainTextModel model(line);
    const QString clipboard = u"вставка"_s;
    QGuiApplication::clipboard()->setText(clipboard);
    model.setClipboard(clipboard);
    QRandomGenerator random(seed);
    const bool longMoves = line.size() > 1000;
    QStringList done; // the last steps, for a failure's message

    for (int step = 0; step < steps; ++step) {
        const QList<qsizetype> joins = joinsOf(*box);
        done << randomStep(random, *box, model, longMoves, joins);
        if (done.size() > 8)
            done.removeFirst();
        const QTextCursor cursor = box->textCursor();
        const QString where = u"after step %1: %2 (box %3/%4, model %5/%6)"_s.arg(step)
                                  .arg(done.join(u", "_s))
                                  .arg(unitOffset(*box, cursor.position()))
                                  .arg(unitOffset(*box, cursor.anchor()))
                                  .arg(model.position())
                                  .arg(model.anchor());
        QVERIFY2(textOf(*box) == model.text(), qPrintable(u"text differs "_s + where));
        // The length a screen reader is told, a running count, and the
        // caret's offset both ways.
        if (const auto *ours = dynamic_cast<const TextBox *>(box.get())) {
            QVERIFY2(ours->textLength() == ours->text().size(),
                     qPrintable(u"length differs "_s + where));
            QVERIFY2(ours->positionOf(ours->offsetOf(cursor.position())) == cursor.position()
                         || joinFollows(*box, cursor.position()),
                     qPrintable(u"offset differs "_s + where));
        }
        QVERIFY2(unitOffset(*box, cursor.position()) == model.position(),
                 qPrintable(u"caret differs "_s + where));
        QVERIFY2(unitOffset(*box, cursor.anchor()) == model.anchor(),
                 qPrintable(u"anchor differs "_s + where));
        QVERIFY2(unitsOf(QGuiApplication::clipboard()->text()) == model.clipboard(),
                 qPrintable(u"clipboard differs "_s + where));
    }
}

namespace {

qsizetype caretOf(const TextBox &box)
{
    return unitOffset(box, box.textCursor().position());
}

// What Copy puts on the clipboard as plain text, for other programs.
QString copied(TextBox &box)
{
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

// Moves the caret to `offset` by arrows from the start.
void arrowTo(TextBox &box, qsizetype offset)
{
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    for (qsizetype i = 0; i < offset; ++i)
        QTest::keyClick(&box, Qt::Key_Right);
}

const QString Prose = u"Съешь же ещё этих мягких французских булок, да выпей чаю. "_s;

} // namespace

void TestLongLine::homeEndUpDown_asInAWrappedLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("returnAtAJoin");

    QTest::newRow("unbroken") << QString(20000, u'ж') << false;
    QTest::newRow("prose") << Prose.repeated(20000 / Prose.size()) << false;
    QTest::newRow("prose, a Return typed at a join")
        << Prose.repeated(20000 / Prose.size()) << true;
}

// From the first visual line to the last by Down: each is Home's and End's
// line, none empty, none wider than the box, each starting where the one
// before ended (or after its trailing space), and Up walks back the same.
void TestLongLine::homeEndUpDown_asInAWrappedLine()
{
    QFETCH(QString, line);
    QFETCH(bool, returnAtAJoin);
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(line);
    QVERIFY(box);
    QString text = line;
    const QList<qsizetype> joins = joinsOf(*box);
    QVERIFY(joins.size() > 10);
    if (returnAtAJoin) {
        arrowTo(*box, joins.at(3));
        QTest::keyClick(box.get(), Qt::Key_Return);
        text.insert(joins.at(3), u"\r\n"_s);
        QCOMPARE(box->text(), text);
    }
    const QString units = unitsOf(text);
    const int widest = box->viewport()->width() / QFontMetrics(box->font()).horizontalAdvance(u'.');

    QTest::keyClick(box.get(), Qt::Key_Home, Qt::ControlModifier);
    QList<qsizetype> starts{0};
    for (;;) {
        const qsizetype start = starts.last();
        QTest::keyClick(box.get(), Qt::Key_Down);
        const qsizetype next = caretOf(*box);
        if (next == start)
            break;
        const QString where = u"line %1..%2"_s.arg(start).arg(next);
        QVERIFY2(next > start, qPrintable(u"Down moved back: "_s + where));
        QVERIFY2(next - start <= widest, qPrintable(u"wider than the box: "_s + where));
        QVERIFY2(next - start > 1 || units.at(start) == u'\n',
                 qPrintable(u"an empty visual line: "_s + where));
        // End: at the line's end, before a space that ends it.
        QTest::keyClick(box.get(), Qt::Key_Up);
        QCOMPARE(caretOf(*box), start);
        QTest::keyClick(box.get(), Qt::Key_End);
        const qsizetype end = caretOf(*box);
        QVERIFY2(end == next
                     || (end == next - 1 && (units.at(end) == u' ' || units.at(end) == u'\n')),
                 qPrintable(u"End at %1: "_s.arg(end) + where));
        // Home: the start of the line End left the caret on (which, where a
        // word is broken, Qt takes for the next).
        QTest::keyClick(box.get(), Qt::Key_Home);
        if (caretOf(*box) == start)
            QTest::keyClick(box.get(), Qt::Key_Down);
        QCOMPARE(caretOf(*box), next);
        starts << next;
    }
    QVERIFY(starts.size() > 300);
    for (qsizetype i = starts.size() - 1; i > 0; --i) {
        QTest::keyClick(box.get(), Qt::Key_Up);
        QTest::keyClick(box.get(), Qt::Key_Home);
        QCOMPARE(caretOf(*box), starts.at(i - 1));
    }
}

void TestLongLine::wordMoves_takeTheLineWhole_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("unbroken: one word") << QString(100000, u'ж');
    QTest::newRow("prose") << Prose.repeated(20000 / Prose.size());
    QTest::newRow("markup without spaces") << u"<p><span>текст</span></p>"_s.repeated(800);
}

// Ctrl+Right from the start to the end, and Ctrl+Left back, stop where Qt
// stops in the same line laid out whole.
void TestLongLine::wordMoves_takeTheLineWhole()
{
    QFETCH(QString, line);
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(line);
    QVERIFY(box);
    QTextLayout whole(line);
    QList<qsizetype> expected{0};
    while (expected.last() < line.size())
        expected << whole.nextCursorPosition(int(expected.last()), QTextLayout::SkipWords);

    QList<qsizetype> forward{caretOf(*box)};
    while (forward.last() < line.size() && forward.size() <= expected.size()) {
        QTest::keyClick(box.get(), Qt::Key_Right, Qt::ControlModifier);
        forward << caretOf(*box);
    }
    QCOMPARE(forward, expected);
    QList<qsizetype> backward{caretOf(*box)};
    while (backward.last() > 0 && backward.size() <= expected.size()) {
        QTest::keyClick(box.get(), Qt::Key_Left, Qt::ControlModifier);
        backward << caretOf(*box);
    }
    std::reverse(backward.begin(), backward.end());
    QList<qsizetype> expectedBack{line.size()};
    while (expectedBack.last() > 0)
        expectedBack << whole.previousCursorPosition(int(expectedBack.last()),
                                                     QTextLayout::SkipWords);
    std::reverse(expectedBack.begin(), expectedBack.end());
    QCOMPARE(backward, expectedBack);
}

void TestLongLine::wordDeletion_acrossAJoin()
{
    const QString line(5000, u'ж');
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(u"a "_s + line + u" b"_s);
    QVERIFY(box);
    arrowTo(*box, 2 + 2500);

    QTest::keyClick(box.get(), Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(box->text(), u"a "_s + line.left(2500) + u" b"_s);
    QTest::keyClick(box.get(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(box->text(), u"a b"_s);
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"a "_s + line + u" b"_s);
}

namespace {

// A double click (a triple one, `triple`) whose hand moves a few pixels
// before it lets go, as hands do.
void multiClickAndMove(QWidget *viewport, QPoint at, bool triple)
{
    sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
    sendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    if (triple) {
        sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
        sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
    sendMouse(viewport, QEvent::MouseMove, at + QPoint(3, 0), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, at + QPoint(3, 0), Qt::NoButton);
}

} // namespace

// A word of 100,000 letters is one word, however many pieces hold it; a
// line, however many pieces, is one line; and a hand that moves a little
// before it lets go keeps it so.
void TestLongLine::doubleAndTripleClick_selectAcrossJoins()
{
    const QString word(100000, u'ж');
    const QString text = word + u"\r\n"_s + Prose.repeated(30);
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(text);
    QVERIFY(box);
    const QPoint middle = box->viewport()->rect().center();
    QTest::keyClick(box.get(), Qt::Key_PageDown);

    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, middle);
    const QTextCursor selected = box->textCursor();
    QCOMPARE(unitOffset(*box, selected.selectionStart()), 0);
    QCOMPARE(unitOffset(*box, selected.selectionEnd()), word.size());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, middle);
    QCOMPARE(copied(*box), word + u"\n"_s); // as other programs read it
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    for (const bool triple : {false, true}) {
        multiClickAndMove(box->viewport(), middle, triple);
        const QTextCursor kept = box->textCursor();
        QCOMPARE(unitOffset(*box, kept.selectionStart()), 0);
        QCOMPARE(unitOffset(*box, kept.selectionEnd()), word.size() + (triple ? 1 : 0));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }

    QTest::keyClick(box.get(), Qt::Key_End, Qt::ControlModifier);
    const QPoint lastLine = box->cursorRect().center();
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, lastLine);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, lastLine);
    QCOMPARE(copied(*box), Prose.repeated(30));
}

namespace {

// A body box holding a paragraph of 3,000 characters, in pieces, and
// where its first join is.
struct Paragraph
{
    QString line = Prose.repeated(3000 / Prose.size());
    std::unique_ptr<TextBox> box = shownBox<TextBox>(line);
    qsizetype firstJoin = box && !joinsOf(*box).isEmpty() ? joinsOf(*box).constFirst() : -1;
};

} // namespace

// A caret brought onto a join by Right is where Left brings it from the
// other side: Home and End then do the same.
void TestLongLine::caretOnAJoin_sameFromEitherSide()
{
    const Paragraph paragraph;
    QVERIFY(paragraph.firstJoin > 0);
    TextBox *box = paragraph.box.get();
    const qsizetype join = paragraph.firstJoin;
    const auto caretAfter = [&](Qt::Key arrow, Qt::Key then) {
        box->setTextCursor(QTextCursor(box->document()));
        QTextCursor near(box->document());
        near.setPosition(
            int(arrow == Qt::Key_Right ? join - 1 : join + 2)); // a join is one position
        box->setTextCursor(near);
        QTest::keyClick(box, arrow);
        const int onJoin = box->textCursor().position();
        QTest::keyClick(box, then);
        return std::pair{onJoin, caretOf(*box)};
    };

    for (const Qt::Key then : {Qt::Key_Home, Qt::Key_End}) {
        const auto [byRight, thenFromRight] = caretAfter(Qt::Key_Right, then);
        const auto [byLeft, thenFromLeft] = caretAfter(Qt::Key_Left, then);
        QCOMPARE(byRight, byLeft);
        QCOMPARE(thenFromRight, thenFromLeft);
    }
}

// A click right of a visual line that ends where a piece does (the next
// piece's first word did not fit after it) puts the caret where Qt's box
// puts it, before the line's trailing space: typed text stays a word of its
// own.
void TestLongLine::clickRightOfALineAtAJoin_typesBeforeItsSpace()
{
    // Long enough for a join to end a row somewhere.
    const QString line = Prose.repeated(30000 / Prose.size());
    const std::unique_ptr<TextBox> shown = shownBox<TextBox>(line);
    QVERIFY(shown);
    TextBox *box = shown.get();
    // The first join that ends a row: the caret after it shows on the next.
    qsizetype join = -1;
    QRect lastLine;
    for (QTextBlock block = box->document()->firstBlock(); block.next().isValid() && join < 0;
         block = block.next()) {
        box->document()->documentLayout()->blockBoundingRect(block.next());
        if (!WrapLayout::SharesFirstRow(block.next())) {
            QTextCursor end(block);
            end.movePosition(QTextCursor::EndOfBlock);
            join = box->offsetOf(end.position());
            box->setTextCursor(end);
            lastLine = box->cursorRect(end);
            QVERIFY(box->cursorRect(QTextCursor(block.next())).top() > lastLine.top());
        }
    }
    QVERIFY(join > 0);
    QCOMPARE(line.at(join - 1), u' ');
    QVERIFY(box->viewport()->rect().contains(lastLine.center()));

    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      QPoint(box->viewport()->width() - 3, lastLine.center().y()));
    typeText(box, u"Xyz"_s);

    QCOMPARE(box->text(), line.left(join - 1) + u"Xyz"_s + line.mid(join - 1));
}

void TestLongLine::longPaste_heldInPieces_undoneInOneStep()
{
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(u"до после"_s);
    QVERIFY(box);
    arrowTo(*box, 3);
    const QString pasted = QString(1000000, u'ж') + u"\n"_s + Prose.repeated(10000);
    QGuiApplication::clipboard()->setText(pasted);
    // Another program's LF takes the page's form: CR LF in a new page.
    const QString inserted = QString(pasted).replace(u"\n"_s, u"\r\n"_s);

    QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(box->text(), u"до "_s + inserted + u"после"_s);
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= LongestBlock);
    QVERIFY(box->document()->blockCount() > 1000);
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"до после"_s);
    QTest::keyClick(box.get(), Qt::Key_Z, QKeySequence(QKeySequence::Redo)[0].keyboardModifiers());
    press(box.get(), QKeySequence::Redo);
    QCOMPARE(box->text(), u"до "_s + inserted + u"после"_s);
}

// What an input method commits is held in pieces as typed text is, and
// goes with one Ctrl+Z.
void TestLongLine::inputMethodCommit_cutAsTyping()
{
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(u"до "_s);
    QVERIFY(box);
    QTest::keyClick(box.get(), Qt::Key_End, Qt::ControlModifier);
    const QString committed = Prose.repeated(3 * LongestBlock / Prose.size());

    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(box.get(), &commit);

    QCOMPARE(box->text(), u"до "_s + committed);
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= LongestBlock);
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"до "_s);
}

// A paragraph set whole, or typed until its piece grows too long, is held
// in pieces that each end where a wrapped line could, not inside a word.
void TestLongLine::longParagraph_piecesEndWhereALineMayWrap_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("set whole") << false;
    QTest::newRow("typed") << true;
}

void TestLongLine::longParagraph_piecesEndWhereALineMayWrap()
{
    QFETCH(bool, typed);
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(QString());
    QVERIFY(box);
    const QString paragraph = u"жж "_s.repeated(LongestBlock / 3 + 10);

    if (typed)
        typeText(box.get(), paragraph);
    else
        box->setText(paragraph);

    QCOMPARE(box->text(), paragraph);
    QVERIFY(box->document()->blockCount() > 1);
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= LongestBlock);
    QTextBoundaryFinder wraps(QTextBoundaryFinder::Line, paragraph);
    for (const qsizetype join : joinsOf(*box)) {
        wraps.setPosition(join);
        QVERIFY2(wraps.isAtBoundary(), qPrintable(QString::number(join)));
    }
}

// Where deletions leave a piece short, or empty, it joins a neighbour: the
// line stays in pieces of about a new one's length, and what was deleted
// still goes back with one Ctrl+Z, as in Qt's box.
void TestLongLine::shortPieces_joinTheirNeighbours_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("count");

    const int mostOfAPiece = int(PieceLength - PieceLength / 4);
    const int aPieceAndOn = int(PieceLength + PieceLength / 3);
    QTest::newRow("Backspaces through most of a piece") << u"Backspace"_s << mostOfAPiece;
    QTest::newRow("Backspaces through a whole piece and on") << u"Backspace"_s << aPieceAndOn;
    QTest::newRow("Deletes through most of a piece") << u"Delete"_s << mostOfAPiece;
    QTest::newRow("Deletes through a whole piece and on") << u"Delete"_s << aPieceAndOn;
    QTest::newRow("a cut from one piece into the third") << u"Cut"_s << int(2 * PieceLength);
}

void TestLongLine::shortPieces_joinTheirNeighbours()
{
    QFETCH(QString, edit);
    QFETCH(int, count);
    const QString line = Prose.repeated(40 * PieceLength / Prose.size());
    const std::unique_ptr<TextBox> box = shownBox<TextBox>(line);
    QVERIFY(box);
    const qsizetype join = joinsOf(*box).at(5);
    // The deletion: `count` characters before the join, after it, or
    // across it.
    const qsizetype from = edit == u"Backspace" ? join - count
        : edit == u"Delete"                     ? join
                                                : join - PieceLength / 10;
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(box->positionOf(edit == u"Delete" ? from : from + count));
    if (edit == u"Cut")
        cursor.setPosition(box->positionOf(from), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);

    if (edit == u"Cut")
        press(box.get(), QKeySequence::Cut);
    for (int i = 0; i < count && edit != u"Cut"; ++i)
        QTest::keyClick(box.get(), edit == u"Backspace" ? Qt::Key_Backspace : Qt::Key_Delete);

    const QString edited = QString(line).remove(from, count);
    QCOMPARE(box->text(), edited);
    QCOMPARE(caretOf(*box), from);
    // Every piece but the line's last, which its cutting may leave short.
    const QTextDocument *document = box->document();
    for (QTextBlock block = document->firstBlock(); block != document->lastBlock();
         block = block.next())
        QVERIFY2(block.length() - 1 >= PieceLength / 2, qPrintable(block.text()));
    press(box.get(), QKeySequence::Undo);
    QCOMPARE(box->text(), line);
    press(box.get(), QKeySequence::Redo);
    QCOMPARE(box->text(), edited);
    QCOMPARE(caretOf(*box), from);
}

QTEST_MAIN(TestLongLine)
#include "tst_longline.moc"
