// SPDX-License-Identifier: GPL-3.0-or-later
// A CR break right before an LF one, an empty line between them: read back,
// the two would be one CR LF, and the line the box shows would be gone from
// the page. Whatever edit brings them together, the LF one becomes CR LF.
#include "breaks.h"
#include "textbox.h"

#include <QTest>
#include <QTextBlock>

using namespace Qt::Literals::StringLiterals;
using textbox::TextBox;

namespace {

enum class Edit { Enter, DeleteSelection, Append, ScreenReaderInsert, Backspace };

// The lines the text holds, as a page read back from it has them.
int linesOf(const QString &text)
{
    int lines = 1;
    for (qsizetype from = 0;;) {
        const textbox::BreakInText found = textbox::FindBreak(text, from);
        if (found.length == 0)
            return lines;
        ++lines;
        from = found.position + found.length;
    }
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestBreakPairs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyLineBetweenCrAndLf_staysALine_data();
    void emptyLineBetweenCrAndLf_staysALine();
};

void TestBreakPairs::emptyLineBetweenCrAndLf_staysALine_data()
{
    QTest::addColumn<QString>("boxBreak");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Enter after a CR, in an LF box")
        << u"\n"_s << u"а\r"_s << Edit::Enter << u"а\r\r\n"_s;
    QTest::newRow("Enter after a CR, in a CR LF box")
        << u"\r\n"_s << u"а\r"_s << Edit::Enter << u"а\r\r\n"_s;
    QTest::newRow("the line between a CR and an LF emptied")
        << u"\r\n"_s << u"а\rб\nв"_s << Edit::DeleteSelection << u"а\r\r\nв"_s;
    QTest::newRow("an LF appended after a CR")
        << u"\r\n"_s << u"а\r"_s << Edit::Append << u"а\r\r\nб"_s;
    QTest::newRow("a screen reader's LF after a CR")
        << u"\r\n"_s << u"а\r"_s << Edit::ScreenReaderInsert << u"а\r\r\n"_s;
    // A line between them that keeps a character: nothing to keep apart.
    QTest::newRow("a CR and an LF with a line between")
        << u"\n"_s << u"а\rб\nвг"_s << Edit::Backspace << u"а\rб\nв"_s;
}

void TestBreakPairs::emptyLineBetweenCrAndLf_staysALine()
{
    QFETCH(QString, boxBreak);
    QFETCH(QString, text);
    QFETCH(Edit, edit);
    TextBox box;
    box.setNewLineBreak(boxBreak);
    box.setText(text);
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    const int end = box.textCursor().position();
    switch (edit) {
    case Edit::Enter:
        QTest::keyClick(&box, Qt::Key_Return);
        break;
    case Edit::DeleteSelection: {
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(box.positionOf(2));
        cursor.setPosition(box.positionOf(3), QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        QTest::keyClick(&box, Qt::Key_Delete);
        break;
    }
    case Edit::Append:
        box.appendText(u"\nб"_s);
        break;
    case Edit::ScreenReaderInsert:
        box.replaceText(end, end, u"\n");
        break;
    case Edit::Backspace:
        QTest::keyClick(&box, Qt::Key_Backspace);
        break;
    }
    QTEST(box.text(), "expected");
    // The lines shown are the text's.
    QCOMPARE(box.document()->blockCount(), linesOf(box.text()));
    // One step, the break's new form in it.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.text(), text);
}

QTEST_MAIN(TestBreakPairs)
#include "tst_breakpairs.moc"
