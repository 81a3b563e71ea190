// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include "initialtexts.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace page;

// Checks how page text is put together: a line added to a text, a text made from a list of lines,
// three texts joined into one page, and the line break that prevails in a text. Qt Test runs each
// test slot once for every row its _data twin adds, so the two names must stay paired, and the
// columns must match the fetched variables in name and type. The cases are plain strings in and
// out, and no state passes from one row to the next.
class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addLine_data();
    void addLine();
    void textFromLines_matchesInitialBoxes_data();
    void textFromLines_matchesInitialBoxes();
    void assemblePage_data();
    void assemblePage();
    void prevailingLineBreak_data();
    void prevailingLineBreak();
};

void TestText::addLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // added in turn
    QTest::addColumn<QString>("expected");

    // An empty text counts as being at a line start, so the line gets no break before it and CR LF
    // after it.
    QTest::newRow("empty text") << QString() << QStringList{u"x"_s} << u"x\r\n"_s;
    QTest::newRow("after a line break") << u"a\r\n"_s << QStringList{u"x"_s} << u"a\r\nx\r\n"_s;
    // Without a break at the end, CR LF goes before the line and none after it. The result again
    // ends without a break, which is why y in the next row is added the same way as x.
    QTest::newRow("no trailing break") << u"a"_s << QStringList{u"x"_s} << u"a\r\nx"_s;
    QTest::newRow("no trailing break, twice")
        << u"a"_s << QStringList{u"x"_s, u"y"_s} << u"a\r\nx\r\ny"_s;
    // One CR LF would only end the line holding a, and the added empty line would not show, so two
    // are expected.
    QTest::newRow("empty line, no trailing break")
        << u"a"_s << QStringList{QString()} << u"a\r\n\r\n"_s;
    QTest::newRow("empty line on empty text") << QString() << QStringList{QString()} << u"\r\n"_s;
    QTest::newRow("empty line after a break")
        << u"a\r\n"_s << QStringList{QString()} << u"a\r\n\r\n"_s;
    QTest::newRow("line holding CR LF makes more lines")
        << u"a\r\n"_s << QStringList{u"x\r\ny"_s} << u"a\r\nx\r\ny\r\n"_s;
    QTest::newRow("line goes in untrimmed and unescaped")
        << QString() << QStringList{u"  <b>&amp;\"  "_s} << u"  <b>&amp;\"  \r\n"_s;
    // A lone CR or LF shows as a break in a box, so it counts as one here.
    QTest::newRow("lone LF at the end counts as a break")
        << u"a\n"_s << QStringList{u"x"_s} << u"a\nx\r\n"_s;
    QTest::newRow("lone CR at the end counts as a break")
        << u"a\r"_s << QStringList{u"x"_s} << u"a\rx\r\n"_s;
    // Only the end of the text decides: it ends in b, so x gets CR LF before it and none after.
    QTest::newRow("lone CR inside is left alone")
        << u"a\rb"_s << QStringList{u"x"_s} << u"a\rb\r\nx"_s;
    QTest::newRow("Cyrillic and astral characters")
        << u"Привет"_s << QStringList{u"😀"_s} << u"Привет\r\n😀"_s;
}

void TestText::addLine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);

    // Whole, and as a box appends it: what comes after the text.
    QString added = text;
    QString appended = text;
    for (const QString &line : lines) {
        added = AddLine(added, line);
        // LineAddition is told only whether the text so far ends at a line start, so AtLineStart
        // must be asked again after each append.
        appended += LineAddition(AtLineStart(appended), line);
    }
    QCOMPARE(added, expected);
    QCOMPARE(appended, expected);
}

void TestText::textFromLines_matchesInitialBoxes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");

    QTest::newRow("head") << HeadTemplate << InitialHead;
    QTest::newRow("tail") << TailTemplate << InitialTail;
    QTest::newRow("no lines") << QStringList() << QString();
}

void TestText::textFromLines_matchesInitialBoxes()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);

    QCOMPARE(TextFromLines(lines), expected);
}

void TestText::assemblePage_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three empty texts") << QString() << QString() << QString() << QString();
    // Nine head lines, the last one empty, then the two tail lines.
    QTest::newRow("initial texts")
        << InitialHead << QString() << InitialTail
        << u"<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n    <meta charset=\"UTF-8\">\r\n"
           "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
           "    <title>Пустая страница</title>\r\n</head>\r\n<body>\r\n\r\n</body>\r\n</html>\r\n"_s;
    // The parts are joined as they are, with no break put between them.
    QTest::newRow("body without a trailing break runs into the tail")
        << u"<body>\r\n"_s << u"<p>x</p>"_s << u"</body>\r\n"_s
        << u"<body>\r\n<p>x</p></body>\r\n"_s;
    QTest::newRow("nothing trimmed") << u" \r\n"_s << u"\r\n"_s << u" "_s << u" \r\n\r\n "_s;
}

void TestText::assemblePage()
{
    QFETCH(QString, head);
    QFETCH(QString, body);
    QFETCH(QString, tail);
    QFETCH(QString, expected);

    QCOMPARE(AssemblePage(head, body, tail), expected);
}

void TestText::prevailingLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineBreak");

    QTest::newRow("no break: the program's own") << u"<html></html>"_s << u"\r\n"_s;
    QTest::newRow("empty text") << QString() << u"\r\n"_s;
    QTest::newRow("CR LF") << u"a\r\nb\r\n"_s << u"\r\n"_s;
    QTest::newRow("LF") << u"a\nb\n"_s << u"\n"_s;
    QTest::newRow("CR") << u"a\rb\r"_s << u"\r"_s;
    // CR LF counts 2, LF 1 and CR 1. Counting the halves of each CR LF too would give LF 3 and CR
    // 3, and CR LF would lose.
    QTest::newRow("CR LF is no CR and no LF") << u"a\r\nb\r\nc\nd\re"_s << u"\r\n"_s;
    QTest::newRow("most are LF") << u"a\r\nb\nc\nd\r"_s << u"\n"_s;
    QTest::newRow("most are CR") << u"\r\r\n\r"_s << u"\r"_s;
    // Two LF and two CR make a tie, which goes to LF.
    QTest::newRow("LF CR is two breaks, no CR LF") << u"a\n\rb\n\rc"_s << u"\n"_s;
    QTest::newRow("a tie keeps CR LF") << u"a\r\nb\nc"_s << u"\r\n"_s;
    QTest::newRow("a tie of LF and CR: LF") << u"a\rb\nc"_s << u"\n"_s;
    QTest::newRow("separators are no line breaks") << u"a\u2028b\u2029c\n"_s << u"\n"_s;
}

void TestText::prevailingLineBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, lineBreak);

    QCOMPARE(PrevailingLineBreak(text).toString(), lineBreak);
}

// No application object is created; these string functions run without one.
QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
