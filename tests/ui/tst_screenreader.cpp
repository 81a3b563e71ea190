// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of a text box: the text the page saves, in
// its offsets (a CR LF two characters, the joins of a long line none). (Its
// changes, which Qt reports only to a real accessibility bus, are checked
// through AT-SPI by atspi_text.py.)

#include "Unit1.h"
#include "accessibility.h"
#include "drive.h"
#include "kindbox.h"
#include "pagetextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace {

// The word around an offset by Unicode's rules, in the whole text.
std::pair<int, int> wordIn(const QString &text, int offset)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(offset);
    const int start = words.isAtBoundary() ? offset : int(words.toPreviousBoundary());
    words.setPosition(start);
    const qsizetype end = start < text.size() ? words.toNextBoundary() : start;
    return {start, int(end < 0 ? text.size() : end)};
}

QAccessibleTextInterface *textOf(PageTextBox &box)
{
    QAccessibleInterface *box11y = QAccessible::queryAccessibleInterface(&box);
    return box11y ? box11y->textInterface() : nullptr;
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void text_andItsOffsets_asSaved_data();
    void text_andItsOffsets_asSaved();
    void offsets_afterEdits_asSaved_data();
    void offsets_afterEdits_asSaved();
    void lineFarAhead_isTheVisualLine();
    void unitAfterTheLast_isNone_data();
    void unitAfterTheLast_isNone();
    void editing_keepsEveryBreak_data();
    void editing_keepsEveryBreak();
    void kindBox_focused_itsFieldTakesTheTyping();
};

void TestScreenReader::initTestCase()
{
    InstallAccessibility();
}

void TestScreenReader::text_andItsOffsets_asSaved_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QString>("text");

    const QString words = u"Съешь же ещё этих мягких булок "_s;
    QTest::newRow("CR LF lines") << u"\r\n"_s << u"<p>один</p>\r\n<p>два</p>\r\n\r\nтри"_s;
    QTest::newRow("LF lines") << u"\n"_s << u"<p>один</p>\n<p>два</p>\n\nтри"_s;
    QTest::newRow("every form") << u"\r\n"_s << u"a\r\nb\nc\rd\u2029e\u2028f"_s;
    QTest::newRow("a long line in pieces")
        << u"\r\n"_s << u"до\r\n"_s + words.repeated(200) + u"\r\nпосле"_s;
    QTest::newRow("an unbroken line in pieces") << u"\n"_s << QString(5000, u'ж') + u"\nконец"_s;
}

void TestScreenReader::text_andItsOffsets_asSaved()
{
    QFETCH(QString, lineBreak);
    QFETCH(QString, text);
    const std::unique_ptr<PageTextBox> shown = shownBodyBox(text, lineBreak);
    QVERIFY(shown);
    PageTextBox &box = *shown;
    QAccessibleTextInterface *read = textOf(box);
    QVERIFY(read);

    QCOMPARE(read->characterCount(), text.size());
    QCOMPARE(read->text(0, read->characterCount()), text);
    for (int start = 0; start < text.size(); start += 97)
        QCOMPARE(read->text(start, start + 131), text.mid(start, 131));
    // A short text, every stretch of it: ends inside a CR LF too.
    for (int start = 0; text.size() < 100 && start <= text.size(); ++start) {
        for (int end = start; end <= text.size(); ++end)
            QCOMPARE(read->text(start, end), text.mid(start, end - start));
    }

    // The caret, moved by keys: every offset but the middle of a CR LF.
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    for (int expected = 0; expected < text.size();) {
        QCOMPARE(read->cursorPosition(), expected);
        expected += text.mid(expected, 2) == u"\r\n" ? 2 : 1;
        QTest::keyClick(&box, Qt::Key_Right);
    }
    QCOMPARE(read->cursorPosition(), text.size());

    // Words across the joins, as they are in the whole text.
    for (int at = 0; at < text.size(); at += 61) {
        int start = 0, end = 0;
        const QString word = read->textAtOffset(at, QAccessible::WordBoundary, &start, &end);
        const auto [wordStart, wordEnd] = wordIn(text, at);
        QCOMPARE(start, wordStart);
        QCOMPARE(end, wordEnd);
        QCOMPARE(word, text.mid(wordStart, wordEnd - wordStart));
    }
    // Lines as the box shows them, one after another, the whole text.
    QString lines;
    for (int at = 0, start = 0, end = 0; at < text.size(); at = end) {
        lines += read->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, at);
        QVERIFY(end > start || QStringView(u"\r\n\u2029").contains(text.at(at)));
        if (end < text.size() && text.mid(end, 2) == u"\r\n")
            end += 2, lines += u"\r\n"_s;
        else if (end < text.size() && QStringView(u"\n\r\u2029").contains(text.at(end)))
            lines += text.at(end++);
    }
    QCOMPARE(lines, text);
}

// Offsets stay those of the text as saved through edits anywhere, undone
// and redone: the box works out again only what follows a change.
void TestScreenReader::offsets_afterEdits_asSaved_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QString>("text");

    QTest::newRow("every form") << u"\r\n"_s << u"a\r\nbb\ncc\rdd\u2029ee\r\n\r\nff"_s;
    QTest::newRow("LF lines, one long")
        << u"\n"_s << u"один\n"_s + QString(3000, u'ж') + u"\nдва\n\nтри"_s;
}

void TestScreenReader::offsets_afterEdits_asSaved()
{
    QFETCH(QString, lineBreak);
    QFETCH(QString, text);
    const std::unique_ptr<PageTextBox> shown = shownBodyBox(text, lineBreak);
    QVERIFY(shown);
    PageTextBox &box = *shown;
    QAccessibleTextInterface *read = textOf(box);
    QVERIFY(read);
    const auto caretOffset = [&] {
        return int(box.textBetween(0, box.textCursor().position()).size());
    };
    QCOMPARE(read->characterCount(), text.size()); // every offset worked out once

    // From the end backwards, so that each edit comes before what is known.
    const struct
    {
        QKeyCombination key;
        int repeat;
    } edits[] = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_End), 1},
        {QKeyCombination(Qt::Key_Up), 1},
        {QKeyCombination(Qt::Key_Return), 1},
        {QKeyCombination(Qt::Key_Up), 2},
        {QKeyCombination(Qt::Key_Home), 1},
        {QKeyCombination(Qt::Key_Backspace), 1},
        {QKeyCombination(Qt::Key_Up), 1},
        {QKeyCombination(Qt::Key_Delete), 2},
        {QKeyCombination(Qt::Key_X), 3},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Home), 1},
        {QKeyCombination(Qt::Key_Right), 1},
        {QKeyCombination(Qt::Key_Return), 1},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Z), 4},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Y), 2},
    };
    for (const auto &edit : edits) {
        for (int i = 0; i < edit.repeat; ++i)
            QTest::keyClick(&box, edit.key.key(), edit.key.keyboardModifiers());
        const QString saved = box.text();
        QCOMPARE(read->characterCount(), saved.size());
        QCOMPARE(read->text(0, read->characterCount()), saved);
        QCOMPARE(read->cursorPosition(), caretOffset());
    }
}

// The line a screen reader asks for far ahead of what the box shows is the
// visual line there, not the piece of the long line that holds it.
void TestScreenReader::lineFarAhead_isTheVisualLine()
{
    const QString text = u"Съешь же ещё этих мягких булок, да выпей чаю. "_s.repeated(400);
    const std::unique_ptr<PageTextBox> shown = shownBodyBox(text, u"\n"_s);
    QVERIFY(shown);
    QAccessibleTextInterface *read = textOf(*shown);
    QVERIFY(read);
    const int at = 15000;

    int start = 0, end = 0;
    const QString line = read->textAtOffset(at, QAccessible::LineBoundary, &start, &end);

    // The same line, asked again once the box has shown it.
    QTextCursor there = shown->textCursor();
    there.setPosition(shown->positionOf(at));
    shown->setTextCursor(there);
    shown->viewport()->repaint();
    int shownStart = 0, shownEnd = 0;
    QCOMPARE(read->textAtOffset(at, QAccessible::LineBoundary, &shownStart, &shownEnd), line);
    QCOMPARE(start, shownStart);
    QCOMPARE(end, shownEnd);
    QVERIFY(start <= at && at < end);
    QCOMPARE(line, text.mid(start, end - start));
}

void TestScreenReader::unitAfterTheLast_isNone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QAccessible::TextBoundaryType>("unit");

    const QString longLast = u"один\r\n"_s + u"Съешь же ещё этих мягких булок. "_s.repeated(100);
    for (const QString &text : {u"один\r\nдва три"_s, longLast}) {
        const char *shape = text == longLast ? "a long last line" : "a short last line";
        QTest::addRow("line, %s", shape) << text << QAccessible::LineBoundary;
        QTest::addRow("paragraph, %s", shape) << text << QAccessible::ParagraphBoundary;
        QTest::addRow("word, %s", shape) << text << QAccessible::WordBoundary;
    }
}

// What comes after the last line (paragraph, word) is nothing: a screen
// reader reading on from there stops instead of reading it again.
void TestScreenReader::unitAfterTheLast_isNone()
{
    QFETCH(QString, text);
    QFETCH(QAccessible::TextBoundaryType, unit);
    const std::unique_ptr<PageTextBox> shown = shownBodyBox(text, u"\r\n"_s);
    QVERIFY(shown);
    QAccessibleTextInterface *read = textOf(*shown);
    QVERIFY(read);
    const int last = int(text.size()) - 1;
    int start = -1, end = -1;
    QCOMPARE(read->textAfterOffset(last, unit, &start, &end), QString());
    QCOMPARE(start, int(text.size()));
    QCOMPARE(end, int(text.size()));
}

// A screen reader's editing (the editable text interface) removes and puts
// in just what it names: every other break stays in its form, and a break
// it brings keeps its own; each edit one step to undo.
void TestScreenReader::editing_keepsEveryBreak_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // In "A\nB\r\nC\r\nD":
    QTest::newRow("a line deleted with its CR LF") << 5 << 8 << QString() << u"A\nB\r\nD"_s;
    QTest::newRow("a LF line deleted with its break") << 0 << 2 << QString() << u"B\r\nC\r\nD"_s;
    QTest::newRow("CR LF inserted") << 1 << 1 << u"x\r\ny"_s << u"Ax\r\ny\nB\r\nC\r\nD"_s;
    QTest::newRow("a line replaced, a lone CR brought")
        << 2 << 5 << u"b\rb\n"_s << u"A\nb\rb\nC\r\nD"_s;
}

void TestScreenReader::editing_keepsEveryBreak()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString before = u"A\nB\r\nC\r\nD"_s;
    const std::unique_ptr<PageTextBox> shown = shownBodyBox(before, u"\n"_s);
    QVERIFY(shown);
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(shown.get());
    QAccessibleEditableTextInterface *edit = box ? box->editableTextInterface() : nullptr;
    QVERIFY(edit);

    if (text.isEmpty())
        edit->deleteText(start, end);
    else
        edit->replaceText(start, end, text);

    QCOMPARE(shown->text(), expected);
    QCOMPARE(textOf(*shown)->characterCount(), expected.size());
    shown->undo();
    QCOMPARE(shown->text(), before);
}

// With the kind box focused, a screen reader follows the typing into its
// field: the box's focus child.
void TestScreenReader::kindBox_focused_itsFieldTakesTheTyping()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    form.ТИП1->setFocus();
    QTRY_VERIFY(form.ТИП1->hasFocus());

    QAccessibleInterface *kind = QAccessible::queryAccessibleInterface(form.ТИП1);
    QVERIFY(kind && kind->focusChild());
    QCOMPARE(kind->focusChild()->object(), form.ТИП1->lineEdit());
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
