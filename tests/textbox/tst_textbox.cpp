// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's own behaviour, as the window's boxes have it: what it
// reads back, its keys, its break forms, the clipboard, the context menu, a
// drag, and its wrapping.
#include "textbox.h"
#include "pieces.h"
#include "rows.h"
#include "shownbox.h"
#include "typing.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace textbox;

Q_DECLARE_METATYPE(QKeySequence::StandardKey)

class TestTextBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textBox_readsWhatItWasGiven_data();
    void textBox_readsWhatItWasGiven();
    void textBox_copyAndPaste_keepEveryBreak_data();
    void textBox_copyAndPaste_keepEveryBreak();
    void textBox_keys_data();
    void textBox_keys();
    void textBox_deletingKeys_asQtsBox_data();
    void textBox_deletingKeys_asQtsBox();
    void textBox_deleteToLineEnd_acrossJoins();
    void textBox_lengthAfterEditsNoOneRead();
    void textBox_lineWithItsBreakReplaced_data();
    void textBox_lineWithItsBreakReplaced();
    void textBox_newBreakForm_keepsTheText();
    void textBox_contextMenuCutAndDelete_data();
    void textBox_contextMenuCutAndDelete();
    void textBox_lineDraggedWithItsBreak_keepsTheBreakBeforeIt_data();
    void textBox_lineDraggedWithItsBreak_keepsTheBreakBeforeIt();
    void textBox_wrapsAsQtWrapsWords_data();
    void textBox_wrapsAsQtWrapsWords();
    void textBox_unbrokenLine_stillWraps();
};

namespace {

// Where each visual line of a block starts (by default the first).
QList<int> lineStarts(QPlainTextEdit &box, QTextBlock block = {})
{
    if (!block.isValid())
        block = box.document()->firstBlock();
    box.document()->documentLayout()->blockBoundingRect(block);
    QList<int> starts;
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        starts << block.layout()->lineAt(i).textStart();
    return starts;
}

// Qt's own box as the text boxes would be without their own layout: words
// wrapped at boundaries, a word longer than the line broken anywhere.
std::unique_ptr<QPlainTextEdit> qtsOwnBoxLike(const TextBox &box)
{
    auto reference = std::make_unique<QPlainTextEdit>();
    reference->setFont(box.font());
    reference->setFrameStyle(box.frameStyle());
    reference->document()->setDocumentMargin(box.document()->documentMargin());
    reference->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reference->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reference->resize(box.size());
    return reference;
}

} // namespace

void TestTextBox::textBox_readsWhatItWasGiven_data()
{
    QTest::addColumn<QString>("given");

    QTest::newRow("CR LF lines") << u"a\r\nb\r\n\r\n"_s;
    QTest::newRow("LF lines") << u"a\nb\n\n"_s;
    QTest::newRow("CR lines") << u"a\rb\r\r"_s;
    QTest::newRow("every form, mixed") << u"a\r\nb\nc\rd\n\re\r\r\nf"_s;
    QTest::newRow("breaks only") << u"\n\r\n\r\n\r"_s;
    QTest::newRow("no-break space") << u"a\u00A0b"_s;
    QTest::newRow("astral characters") << u"😀𝄞"_s;
    QTest::newRow("tabs and spaces") << u"\t a \t"_s;
    // Characters the document itself takes for breaks, or shows as one.
    QTest::newRow("line separator") << u"a\u2028b\r\nc\u2028"_s;
    QTest::newRow("paragraph separator") << u"\"a\u2029b\"\n\u2029"_s;
    QTest::newRow("frame markers") << u"a\uFDD0b\uFDD1\nc"_s;
}

void TestTextBox::textBox_readsWhatItWasGiven()
{
    QFETCH(QString, given);
    for (const QString &boxBreak : {u"\r\n"_s, u"\n"_s, u"\r"_s}) {
        TextBox box;
        box.setNewLineBreak(boxBreak);

        box.setText(given);

        QCOMPARE(box.text(), given);
    }
}

// Copied, a selection goes on the clipboard twice: as plain text with LF
// breaks, as other programs read it, and exactly, for the program's own
// boxes, which paste it with every break in its form. Text from another
// program takes the page's form for each of its breaks.
void TestTextBox::textBox_copyAndPaste_keepEveryBreak_data()
{
    QTest::addColumn<QString>("copied"); // from one of the program's boxes; none: another program's
    QTest::addColumn<QString>("plain"); // what the clipboard's plain text is
    QTest::addColumn<QString>("boxBreak"); // of the box pasted into
    QTest::addColumn<QString>("pasted");

    const QString mixed = u"a\r\nb\nc\rd\u2029e\u2028f"_s;
    QTest::newRow("from the program, into a LF page")
        << mixed << u"a\nb\nc\nd\u2029e\u2028f"_s << u"\n"_s << mixed;
    QTest::newRow("from the program, into a CR LF page")
        << mixed << u"a\nb\nc\nd\u2029e\u2028f"_s << u"\r\n"_s << mixed;
    QTest::newRow("another program's, into a LF page")
        << QString() << u"a\r\nb\nc\rd\u2029e"_s << u"\n"_s << u"a\nb\nc\nd\u2029e"_s;
    QTest::newRow("another program's, into a CR LF page")
        << QString() << u"a\nb\r\n\r\nc"_s << u"\r\n"_s << u"a\r\nb\r\n\r\nc"_s;
    QTest::newRow("another program's, into a CR page")
        << QString() << u"a\nb\r\nc"_s << u"\r"_s << u"a\rb\rc"_s;
}

void TestTextBox::textBox_copyAndPaste_keepEveryBreak()
{
    QFETCH(QString, copied);
    QFETCH(QString, plain);
    QFETCH(QString, boxBreak);
    QFETCH(QString, pasted);
    TextBox from;
    if (copied.isNull()) {
        QGuiApplication::clipboard()->setText(plain);
    } else {
        from.setText(copied);
        from.selectAll();
        from.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), plain);
    }
    TextBox to;
    to.setNewLineBreak(boxBreak);

    to.paste();
    to.paste();

    QCOMPARE(to.text(), pasted + pasted);
    to.undo();
    QCOMPARE(to.text(), pasted);
}

void TestTextBox::textBox_keys_data()
{
    QTest::addColumn<QString>("boxBreak");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atLineStart");

    QTestEventList enter;
    enter.addKeyClicks(u"a"_s);
    enter.addKeyClick(Qt::Key_Return);
    QTestEventList shiftEnter;
    shiftEnter.addKeyClicks(u"a"_s);
    shiftEnter.addKeyClick(Qt::Key_Return, Qt::ShiftModifier);

    QTest::newRow("Enter inserts CR LF") << u"\r\n"_s << enter << u"a\r\n"_s << true;
    QTest::newRow("Shift+Enter inserts CR LF") << u"\r\n"_s << shiftEnter << u"a\r\n"_s << true;
    QTest::newRow("Enter in an LF page inserts LF") << u"\n"_s << enter << u"a\n"_s << true;
    QTest::newRow("Shift+Enter in an LF page inserts LF")
        << u"\n"_s << shiftEnter << u"a\n"_s << true;
    QTest::newRow("Enter in a CR page inserts CR") << u"\r"_s << enter << u"a\r"_s << true;
    QTestEventList letter;
    letter.addKeyClicks(u"a"_s);
    QTest::newRow("a letter ends no line") << u"\r\n"_s << letter << u"a"_s << false;
    QTestEventList splitLine;
    splitLine.addKeyClicks(u"ab"_s);
    splitLine.addKeyClick(Qt::Key_Left);
    splitLine.addKeyClick(Qt::Key_Return);
    splitLine.addKeyClick(Qt::Key_End);
    splitLine.addKeyClick(Qt::Key_Return, Qt::ShiftModifier);
    QTest::newRow("Enter inside a line, then Shift+Enter")
        << u"\n"_s << splitLine << u"a\nb\n"_s << true;
}

void TestTextBox::textBox_keys()
{
    QFETCH(QString, boxBreak);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(bool, atLineStart);
    TextBox box;
    box.setNewLineBreak(boxBreak);

    keys.simulate(&box);

    QCOMPARE(box.text(), text);
    QCOMPARE(box.atLineStart(), atLineStart);
}

// The deleting keys, at every place around empty lines and lines of every
// break form: the same characters go as in Qt's own box, and every break
// that stays keeps its form.
void TestTextBox::textBox_deletingKeys_asQtsBox_data()
{
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at"); // in the text's offsets, not inside a CR LF

    const QString text = u"\r\nAb\n\r\nCd e\r\n\nF\rg\n"_s;
    const struct
    {
        const char *name;
        QKeySequence::StandardKey key;
    } keys[] = {{"Delete", QKeySequence::Delete},
                {"Backspace", QKeySequence::Backspace},
                {"Ctrl+Delete", QKeySequence::DeleteEndOfWord},
                {"Ctrl+Backspace", QKeySequence::DeleteStartOfWord},
                {"delete to the end of the line", QKeySequence::DeleteEndOfLine}};
    for (const auto &key : keys) {
        if (QKeySequence::keyBindings(key.key).isEmpty())
            continue; // no key for it on this platform
        for (int at = 0; at <= text.size(); ++at) {
            if (at > 0 && text.mid(at - 1, 2) == u"\r\n")
                continue;
            QTest::addRow("%s at %d", key.name, at) << key.key << text << at;
        }
    }
}

void TestTextBox::textBox_deletingKeys_asQtsBox()
{
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(QString, text);
    QFETCH(int, at);
    // Each break one unit, as Qt's box has it, and where each unit is in
    // the text.
    QString units;
    QList<int> offsets;
    for (int i = 0; i < text.size(); ++i) {
        offsets << i;
        units += text.mid(i, 2) == u"\r\n" || text[i] == u'\r' ? u'\n' : text[i];
        if (text.mid(i, 2) == u"\r\n")
            ++i;
    }
    offsets << text.size();
    const int unit = int(offsets.indexOf(at));
    TextBox box;
    box.setText(text);
    QPlainTextEdit qts;
    qts.setPlainText(units);
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(&box), &qts}) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(edit == &box ? box.positionOf(at) : unit);
        edit->setTextCursor(cursor);
        const QKeyCombination combination = QKeySequence::keyBindings(key).constFirst()[0];
        QTest::keyClick(edit, combination.key(), combination.keyboardModifiers());
    }

    // What Qt's box removed: one stretch of units, from where its caret
    // is now; the same stretch of the text goes.
    const int from = qts.textCursor().position();
    const int to = from + int(units.size() - qts.toPlainText().size());
    QCOMPARE(qts.toPlainText(), units.left(from) + units.mid(to));
    QString expected = text.left(offsets[from]) + text.mid(offsets[to]);
    // A CR brought right before an LF would be read back as one CR LF with
    // it, a line lost: the box makes that LF a CR LF.
    if (offsets[from] > 0 && expected.mid(offsets[from] - 1, 2) == u"\r\n"
        && text.mid(offsets[from] - 1, 2) != u"\r\n")
        expected.insert(offsets[from], u'\r');
    QCOMPARE(box.text(), expected);
    QCOMPARE(box.textLength(), expected.size());
    QCOMPARE(box.textCursor().position(), box.positionOf(offsets[from]));
}

// Delete to the end of the line (Ctrl+K on X11) takes the whole rest of a
// long line, however it is held, and nothing of the next.
void TestTextBox::textBox_deleteToLineEnd_acrossJoins()
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine);
    if (bindings.isEmpty())
        QSKIP("No key deletes to the end of a line on this platform");
    const QString phrase = u"Съешь же ещё этих мягких булок. "_s;
    const QString line = phrase.repeated(40 * PieceLength / phrase.size());
    TextBox box;
    box.setText(line + u"\r\nnext"_s);
    QVERIFY(box.document()->blockCount() > 3);
    QTextCursor cursor(box.document());
    cursor.setPosition(box.positionOf(100));
    box.setTextCursor(cursor);

    QTest::keyClick(&box, bindings.constFirst()[0].key(),
                    bindings.constFirst()[0].keyboardModifiers());

    QCOMPARE(box.text(), line.left(100) + u"\r\nnext"_s);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.text(), line + u"\r\nnext"_s);
}

// The text's length, a running count brought up to date only when asked,
// is right however many edits, of every break form and of long lines,
// happened unasked, undo and redo among them.
void TestTextBox::textBox_lengthAfterEditsNoOneRead()
{
    TextBox box;
    box.setNewLineBreak(u"\n");
    box.setText(u"начало\r\n"_s + QString(3000, u'ж') + u"\nконец\r"_s);
    QRandomGenerator random(20261216);
    const QStringList pieces{u"\r\n"_s, u"\n"_s, u"\r"_s, u"x"_s, u"слово "_s, QString(1500, u'я')};
    for (int edit = 0; edit < 300; ++edit) {
        const int end = box.document()->characterCount() - 1;
        const int from = random.bounded(end + 1);
        const int to = std::min(end, from + random.bounded(40));
        QString text;
        for (int i = random.bounded(4); i > 0; --i)
            text += pieces.at(random.bounded(pieces.size()));
        box.replaceText(from, to, text);
        if (edit % 7 == 0)
            box.undo();
        if (edit % 11 == 0)
            box.redo();
        if (edit % 50 == 49)
            QCOMPARE(box.textLength(), box.text().size());
    }
    QCOMPARE(box.textLength(), box.text().size());
}

// A whole line selected with its break, in a box whose lines end in
// different forms, then replaced: the break before it stays as it was, and
// one Ctrl+Z gives back the text exactly.
void TestTextBox::textBox_lineWithItsBreakReplaced_data()
{
    // Delete, Enter, "typed " and a key's text, or what an input method commits
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");

    QTest::newRow("Delete") << u"Delete"_s << u"a\nc"_s;
    QTest::newRow("Enter: the box's own form") << u"Enter"_s << u"a\n\r\nc"_s;
    QTest::newRow("an input method commits a letter") << u"x"_s << u"a\nxc"_s;
    // Typed on the keyboard: a key's text, and one beyond the BMP, a
    // surrogate pair.
    QTest::newRow("a letter typed") << u"typed x"_s << u"a\nxc"_s;
    QTest::newRow("an emoji typed") << u"typed 😀"_s << u"a\n😀c"_s;
}

void TestTextBox::textBox_lineWithItsBreakReplaced()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    const QString before = u"a\nb\r\nc"_s;
    TextBox box;
    box.setNewLineBreak(u"\r\n");
    box.setText(before);
    // Offsets asked on every change, as a screen reader asks them.
    QObject::connect(box.document(), &QTextDocument::contentsChange, &box,
                     [&box] { box.textLength(); });
    QTextCursor line(box.document()->findBlockByNumber(1));
    line.setPosition(box.document()->findBlockByNumber(2).position(), QTextCursor::KeepAnchor);
    box.setTextCursor(line);

    if (edit == u"Delete"_s) {
        QTest::keyClick(&box, Qt::Key_Delete);
    } else if (edit == u"Enter"_s) {
        QTest::keyClick(&box, Qt::Key_Return);
    } else if (edit.startsWith(u"typed "_s)) {
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, edit.mid(6), Qt::NoModifier);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(edit);
        QApplication::sendEvent(&box, &commit);
    }
    QCOMPARE(box.text(), text);
    QCOMPARE(box.textLength(), text.size());
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.text(), before);
    QCOMPARE(box.textLength(), before.size());
}

// A page's breaks are its own: a new form for the breaks the user makes
// changes none of them.
void TestTextBox::textBox_newBreakForm_keepsTheText()
{
    TextBox box;
    box.setText(u"a\r\nb\nc"_s);

    box.setNewLineBreak(u"\n");
    QCOMPARE(box.text(), u"a\r\nb\nc"_s);
    QCOMPARE(box.textLength(), 6);
    box.setNewLineBreak(u"\r");
    QCOMPARE(box.text(), u"a\r\nb\nc"_s);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.text(), u"a\r\nb\nc\r"_s);
}

// The context menu's Cut and Delete remove the selection as the keys do;
// Cut puts it on the clipboard first, Delete leaves the clipboard alone.
void TestTextBox::textBox_contextMenuCutAndDelete_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("Cut") << u"edit-cut"_s << u"bb"_s;
    QTest::newRow("Delete") << u"edit-delete"_s << u"before"_s;
}

void TestTextBox::textBox_contextMenuCutAndDelete()
{
    QFETCH(QString, action);
    QFETCH(QString, clipboard);
    TextBox box;
    box.setText(u"a\nbb\r\nc"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextCursor selection(box.document()->findBlockByNumber(1));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    box.setTextCursor(selection);
    QGuiApplication::clipboard()->setText(u"before"_s);
    bool chosen = false;
    QTimer::singleShot(0, &box, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *item : menu->actions()) {
            if (item->objectName() == action && item->isEnabled()) {
                chosen = true;
                item->trigger();
            }
        }
        menu->close();
    });

    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                box.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box.viewport(), &menuEvent);

    QVERIFY(chosen);
    QCOMPARE(box.text(), u"a\n\r\nc"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

// A whole line dragged with its break to the end of its box, or of another
// box: the line before it keeps its own break, and the moved line brings
// its own. (Qt's offscreen platform drags nothing: run on a real X server.)
void TestTextBox::textBox_lineDraggedWithItsBreak_keepsTheBreakBeforeIt_data()
{
    QTest::addColumn<bool>("toAnotherBox");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");

    QTest::newRow("within the box") << false << u"a\nc\nb\r\n"_s << QString();
    QTest::newRow("to another box") << true << u"a\nc\n"_s << u"x\nb\r\n"_s;
}

void TestTextBox::textBox_lineDraggedWithItsBreak_keepsTheBreakBeforeIt()
{
    QFETCH(bool, toAnotherBox);
    QFETCH(QString, source);
    QFETCH(QString, target);
    if (QGuiApplication::platformName() == u"offscreen")
        QSKIP("Qt's offscreen platform cannot drag");
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *box = new TextBox;
    auto *other = new TextBox;
    layout->addWidget(box);
    layout->addWidget(other);
    box->setNewLineBreak(u"\r\n");
    box->setText(u"a\nb\r\nc\n"_s);
    other->setText(u"x\n"_s);
    window.resize(600, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextCursor line(box->document()->findBlockByNumber(1));
    line.setPosition(box->document()->findBlockByNumber(2).position(), QTextCursor::KeepAnchor);
    box->setTextCursor(line);
    QTextCursor inside(box->document()->findBlockByNumber(1));
    const QPoint from = box->cursorRect(inside).center() + QPoint(2, 0);
    TextBox *dropBox = toAnotherBox ? other : box;
    const QPoint to = box->viewport()->mapFrom(
        &window,
        dropBox->viewport()->mapTo(
            &window, dropBox->cursorRect(QTextCursor(dropBox->document()->lastBlock())).center()));
    // The drag runs its own loop: the move and the drop come from there.
    bool dropped = false;
    QTimer::singleShot(200, box, [&] {
        QTest::mouseMove(box->viewport(), to);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, to);
        dropped = true;
    });

    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(box->viewport(), from + QPoint(0, 40));

    QTRY_VERIFY(dropped);
    QCOMPARE(box->text(), source);
    if (toAnotherBox)
        QCOMPARE(other->text(), target);
}

void TestTextBox::textBox_wrapsAsQtWrapsWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typedAtTheEnd");

    const QString longWord = QString(300, u'ж');
    QTest::newRow("Russian prose")
        << u"Съешь же ещё этих мягких французских булок, да выпей чаю. "_s.repeated(20)
        << QString();
    QTest::newRow("markup")
        << u"<p><span style=\"font-size:14px;\"><b>Текст</b></span> </p>"_s.repeated(15)
        << QString();
    QTest::newRow("a word longer than the box amid words")
        << u"слово слово "_s + longWord + u" слово слово слово"_s << QString();
    QTest::newRow("a long word first") << longWord + u" и слова после него"_s << QString();
    QTest::newRow("a URL breaks where it may")
        << u"см. https://example.org/путь/к/странице?a=1&b=2 "_s.repeated(8) << QString();
    QTest::newRow("no-break spaces hold words together")
        << u"a\u00A0b\u00A0c d "_s.repeated(60) << QString();
    QTest::newRow("keys typed after a long word") << u"слово "_s + longWord << u" и ещё"_s;
    QTest::newRow("keys typed into prose")
        << u"Съешь же ещё этих мягких булок. "_s.repeated(10) << u"да выпей"_s;
}

void TestTextBox::textBox_wrapsAsQtWrapsWords()
{
    QFETCH(QString, text);
    QFETCH(QString, typedAtTheEnd);
    const std::unique_ptr<TextBox> shown = shownBox<TextBox>(text);
    QVERIFY(shown);
    TextBox &box = *shown;
    box.moveCursor(QTextCursor::End);
    typeText(&box, typedAtTheEnd);
    const std::unique_ptr<QPlainTextEdit> reference = qtsOwnBoxLike(box);
    reference->show();
    QVERIFY(QTest::qWaitForWindowExposed(reference.get()));

    QCOMPARE(box.text(), text + typedAtTheEnd);
    QVERIFY(lineStarts(box).size() > 1);
    // Piece by piece, where a long line is held in several.
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        reference->setPlainText(block.text());
        QCOMPARE(lineStarts(box, block), lineStarts(*reference));
    }
}

void TestTextBox::textBox_unbrokenLine_stillWraps()
{
    const QString line(1000000, u'ж');

    const std::unique_ptr<TextBox> shown = shownBox<TextBox>(line);
    QVERIFY(shown);
    TextBox &box = *shown;
    // The rest after the first screen's goes in between events.
    QTRY_VERIFY(!box.isFilling());

    // Every row full up to the box's width, where pieces meet too.
    const QList<int> starts = lineStarts(box);
    QVERIFY(starts.size() > 10);
    const int fullLine = starts.at(1) - starts.at(0);
    QVERIFY(QFontMetricsF(box.font()).horizontalAdvance(QString(fullLine, u'ж'))
            <= box.viewport()->width() - 2 * box.document()->documentMargin());
    int lines = 0;
    for (Row row = Row::at(box.document(), 0); row.isValid(); ++lines) {
        const qsizetype length = box.offsetOf(row.end()) - box.offsetOf(row.start());
        row = row.next();
        if (row.isValid())
            QCOMPARE(length, fullLine);
    }
    QCOMPARE(lines, (line.size() + fullLine - 1) / fullLine);
    QCOMPARE(box.text(), line);
}

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
