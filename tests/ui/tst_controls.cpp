// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own controls: the number box, and lines added to a page's
// text box. (The text box itself: tests/textbox/tst_textbox.)
#include "numberbox.h"
#include "pagetextbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

// Tests a number box and a page text box on their own, without the window around them, through
// recorded key presses, one wheel event and direct calls. QTest runs each slot as a test; where a
// slot has a twin ending in _data, the twin first fills a table and the slot then runs once per
// row. QFETCH finds a column by name, so its name and type must match the addColumn call. Each
// test body builds its own box on the stack, so no text or caret passes from one row to the next.
class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberBox_keys_data();
    void numberBox_keys();
    void numberBox_wheel_changesNothing();

    void pageTextBox_addLine_appendsAsTheTextModelDoes_data();
    void pageTextBox_addLine_appendsAsTheTextModelDoes();
};

void TestControls::numberBox_keys_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("refused");

    // Records one click per character, so "-5" is judged as a minus first and a 5 afterwards.
    // Nothing is typed until numberBox_keys replays the list.
    auto keys = [](const QString &typed) {
        QTestEventList list;
        list.addKeyClicks(typed);
        return list;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTestEventList list;
        list.addKeyClick(k, modifiers);
        return list;
    };
    // The 9 has to arrive while the whole text is selected: 123 then becomes 9, where a plain 9 at
    // the end would give 1239.
    QTestEventList selectAllThenNine = key(Qt::Key_A, Qt::ControlModifier);
    selectAllThenNine.addKeyClick('9');
    // Home moves the caret in front of the 5, so the minus lands at position 0 and is accepted.
    QTestEventList homeThenMinus = key(Qt::Key_Home);
    homeThenMinus.addKeyClick('-');

    QTest::newRow("digits") << u""_s << keys(u"123"_s) << u"123"_s << 123 << false;
    QTest::newRow("letter refused") << u"12"_s << keys(u"a"_s) << u"12"_s << 12 << true;
    QTest::newRow("space refused") << u"12"_s << keys(u" "_s) << u"12"_s << 12 << true;
    QTest::newRow("plus refused") << u""_s << keys(u"+"_s) << u""_s << 0 << true;
    QTest::newRow("minus at the start") << u""_s << keys(u"-5"_s) << u"-5"_s << -5 << false;
    QTest::newRow("minus typed at Home") << u"5"_s << homeThenMinus << u"-5"_s << -5 << false;
    QTest::newRow("minus after a digit refused") << u"5"_s << keys(u"-"_s) << u"5"_s << 5 << true;
    QTest::newRow("second minus refused") << u"-"_s << keys(u"-"_s) << u"-"_s << 0 << true;
    QTest::newRow("lone minus is 0") << u""_s << keys(u"-"_s) << u"-"_s << 0 << false;
    QTest::newRow("empty is 0") << u"7"_s << key(Qt::Key_Backspace) << u""_s << 0 << false;
    QTest::newRow("leading zeros") << u""_s << keys(u"007"_s) << u"007"_s << 7 << false;
    QTest::newRow("Up") << u"0"_s << key(Qt::Key_Up) << u"1"_s << 1 << false;
    QTest::newRow("Down") << u"0"_s << key(Qt::Key_Down) << u"-1"_s << -1 << false;
    // A page step is 10: 5 + 10 = 15, and in the next row 5 - 10 = -5, across zero.
    QTest::newRow("Page Up") << u"5"_s << key(Qt::Key_PageUp) << u"15"_s << 15 << false;
    QTest::newRow("Page Down") << u"5"_s << key(Qt::Key_PageDown) << u"-5"_s << -5 << false;
    QTest::newRow("Up from empty") << u""_s << key(Qt::Key_Up) << u"1"_s << 1 << false;
    QTest::newRow("Up at the upper bound stays")
        << u"2147483647"_s << key(Qt::Key_Up) << u"2147483647"_s << 2147483647 << false;
    // 2147483640 + 10 would be 2147483650, more than an int holds, so the step has to stop at the
    // bound instead of overflowing.
    QTest::newRow("Page Up near the upper bound stops there")
        << u"2147483640"_s << key(Qt::Key_PageUp) << u"2147483647"_s << 2147483647 << false;
    // The lower bound is -2147483647, one above the smallest int, so the range is the same on both
    // sides of zero.
    QTest::newRow("Page Down near the lower bound stops there")
        << u"-2147483640"_s << key(Qt::Key_PageDown) << u"-2147483647"_s << -2147483647 << false;
    QTest::newRow("typing up to the upper bound")
        << u"214748364"_s << keys(u"7"_s) << u"2147483647"_s << 2147483647 << false;
    // The 8 would make 2147483648, one past the bound. The key is dropped whole and the earlier
    // digits stay.
    QTest::newRow("typing past the upper bound refused")
        << u"214748364"_s << keys(u"8"_s) << u"214748364"_s << 214748364 << true;
    // -2147483648 would still fit an int but lies below the box's own bound, so a check for int
    // overflow alone would let it through.
    QTest::newRow("typing past the lower bound refused")
        << u"-214748364"_s << keys(u"8"_s) << u"-214748364"_s << -214748364 << true;
    QTest::newRow("typing an eleventh digit refused")
        << u"1000000000"_s << keys(u"0"_s) << u"1000000000"_s << 1000000000 << true;
    QTest::newRow("Ctrl+A selects all") << u"123"_s << selectAllThenNine << u"9"_s << 9 << false;
}

void TestControls::numberBox_keys()
{
    QFETCH(QString, initial);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, refused);
    NumberBox box;
    box.setText(initial);
    // Attached after setText, so it records what the keys cause and not the initial text.
    QSignalSpy beeps(box.findChild<QLineEdit *>(), &QLineEdit::inputRejected);

    keys.simulate(&box);

    QCOMPARE(box.text(), text);
    QCOMPARE(box.value(), value);
    // Compares whether there was any rejection, not how many.
    QCOMPARE(!beeps.isEmpty(), refused);
}

void TestControls::numberBox_wheel_changesNothing()
{
    NumberBox box;
    box.setValue(5);
    // An angle of 120 is one notch of a common wheel; a box that stepped on it would show 6 or 4.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);

    QApplication::sendEvent(&box, &wheel);

    QCOMPARE(box.text(), u"5"_s);
    QCOMPARE(box.value(), 5);
}

// Where the text is empty or ends in CR, LF or CR LF, the rows expect the line and then the box's
// break; after other text they expect the break first and none behind the line.
void TestControls::pageTextBox_addLine_appendsAsTheTextModelDoes_data()
{
    QTest::addColumn<QString>("boxBreak");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty box") << u"\r\n"_s << QString() << u"x"_s << u"x\r\n"_s;
    QTest::newRow("after a break") << u"\r\n"_s << u"a\r\n"_s << u"x"_s << u"a\r\nx\r\n"_s;
    QTest::newRow("no trailing break") << u"\r\n"_s << u"a"_s << u"x"_s << u"a\r\nx"_s;
    // An empty line is the exception: one break ends the "a" and a second ends the empty line, or
    // the addition would not show as a line of its own.
    QTest::newRow("empty line, no trailing break")
        << u"\r\n"_s << u"a"_s << QString() << u"a\r\n\r\n"_s;
    QTest::newRow("empty line on empty box") << u"\r\n"_s << QString() << QString() << u"\r\n"_s;
    QTest::newRow("line with CR LF") << u"\r\n"_s << u"a"_s << u"x\r\ny"_s << u"a\r\nx\r\ny"_s;
    // The lone LF counts as a break although the box's own form is CR LF; it stays as it is, and
    // only the new break takes the box's form.
    QTest::newRow("after a pasted lone LF") << u"\r\n"_s << u"a\n"_s << u"x"_s << u"a\nx\r\n"_s;
    QTest::newRow("after a line separator")
        << u"\r\n"_s << u"a\u2028"_s << u"x"_s << u"a\u2028\r\nx"_s;
    QTest::newRow("after a paragraph separator")
        << u"\r\n"_s << u"a\u2029"_s << u"x"_s << u"a\u2029\r\nx"_s;
    // A page with breaks of another form gets lines with its form.
    QTest::newRow("LF box, no trailing break") << u"\n"_s << u"a"_s << u"x"_s << u"a\nx"_s;
    QTest::newRow("LF box, after a CR LF") << u"\n"_s << u"a\r\n"_s << u"x"_s << u"a\r\nx\n"_s;
    QTest::newRow("LF box, empty line") << u"\n"_s << u"a"_s << QString() << u"a\n\n"_s;
    QTest::newRow("CR box, empty box") << u"\r"_s << QString() << u"x"_s << u"x\r"_s;
    QTest::newRow("after a long wrapped line")
        << u"\r\n"_s << QString(5000, u'w') << u"x"_s << QString(5000, u'w') + u"\r\nx"_s;
}

void TestControls::pageTextBox_addLine_appendsAsTheTextModelDoes()
{
    QFETCH(QString, boxBreak);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    PageTextBox box;
    box.setNewLineBreak(boxBreak);
    box.setText(text);

    box.addLine(line);

    QCOMPARE(box.text(), expected);
    // characterCount includes the document's closing paragraph mark, so the last caret position is
    // one less.
    QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
