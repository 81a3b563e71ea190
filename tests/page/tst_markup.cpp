// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace page;

// Checks the string builders that turn typed text into HTML, comparing each result with the exact
// text expected, down to spaces and line breaks. Qt Test pairs a slot with the one of the same
// name ending in _data, and runs it once for each row that one adds. The rows share no state, so
// they can be added or reordered freely. The last test has no table: it chains the builders,
// feeding the output of one into the next.
class TestMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elementMarkup_data();
    void elementMarkup();
    void emphasizeParagraph_data();
    void emphasizeParagraph();
    void paragraphMarkup_data();
    void paragraphMarkup();
    void elementAfterParagraph_startsItsOwnLine();
};

void TestMarkup::elementMarkup_data()
{
    // QFETCH finds a column by its name and type at run time, so a change here must be repeated in
    // the test that reads it.
    QTest::addColumn<ElementKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // With no kind chosen, the result is the same as for a quotation, not bare text or an empty
    // string.
    QTest::newRow("nothing selected")
        << ElementKind::NoKind << u"Q"_s << u"<blockquote>Q</blockquote>"_s;
    QTest::newRow("Цитата") << ElementKind::Quotation << u"Q"_s << u"<blockquote>Q</blockquote>"_s;
    QTest::newRow("1") << ElementKind::Heading1 << u"A"_s << u"<h1>A</h1>"_s;
    QTest::newRow("2, the typical road")
        << ElementKind::Heading2 << u"Привет"_s << u"<h2>Привет</h2>"_s;
    QTest::newRow("3") << ElementKind::Heading3 << u"A"_s << u"<h3>A</h3>"_s;
    QTest::newRow("4") << ElementKind::Heading4 << u"A"_s << u"<h4>A</h4>"_s;
    QTest::newRow("5") << ElementKind::Heading5 << u"A"_s << u"<h5>A</h5>"_s;
    QTest::newRow("6") << ElementKind::Heading6 << u"Итог"_s << u"<h6>Итог</h6>"_s;
    QTest::newRow("empty quotation")
        << ElementKind::Quotation << QString() << u"<blockquote></blockquote>"_s;
    QTest::newRow("empty heading") << ElementKind::Heading1 << QString() << u"<h1></h1>"_s;
    // The text goes between the tags as it is, so markup typed by the user stays markup; escaping
    // it would break this row and the one with the ampersand and quote.
    QTest::newRow("typed markup passes through")
        << ElementKind::Quotation << u"a<b"_s << u"<blockquote>a<b</blockquote>"_s;
    QTest::newRow("nothing trimmed or escaped")
        << ElementKind::Heading3 << u" &\"> "_s << u"<h3> &\"> </h3>"_s;
}

void TestMarkup::elementMarkup()
{
    QFETCH(ElementKind, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(ElementMarkup(kind, text), expected);
}

void TestMarkup::emphasizeParagraph_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("expected");

    QTest::newRow("neither") << u"x"_s << false << false << u"x"_s;
    QTest::newRow("bold") << u"Текст"_s << true << false << u"<b>Текст</b>"_s;
    QTest::newRow("italic") << u"x"_s << false << true << u"<i>x</i>"_s;
    // The order of nesting is fixed: bold is applied first and italic goes around it, so x becomes
    // <b>x</b> and then <i><b>x</b></i>.
    QTest::newRow("both, italic outside") << u"x"_s << true << true << u"<i><b>x</b></i>"_s;
    // Existing tags are not looked for, so applying the function twice nests a second pair.
    QTest::newRow("already wrapped is wrapped again")
        << u"<i><b>x</b></i>"_s << true << true << u"<i><b><i><b>x</b></i></b></i>"_s;
    QTest::newRow("empty paragraph") << QString() << true << false << u"<b></b>"_s;
}

void TestMarkup::emphasizeParagraph()
{
    QFETCH(QString, paragraph);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, expected);

    QCOMPARE(EmphasizeParagraph(paragraph, bold, italic), expected);
}

void TestMarkup::paragraphMarkup_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    // Even with nothing to show, the span and the space before the closing p tag are written.
    QTest::newRow("size 0, empty paragraph")
        << QString() << QString() << 0 << u"<p><span style=\"font-size:0px;\"></span> </p>"_s;
    QTest::newRow("size -3") << QString() << u"x"_s << -3
                             << u"<p><span style=\"font-size:-3px;\">x</span> </p>"_s;
    QTest::newRow("size 14, the typical road")
        << u"<h2>Привет</h2>\r\n"_s << u"<b>Текст</b>"_s << 14
        << u"<h2>Привет</h2>\r\n<p><span style=\"font-size:14px;\"><b>Текст</b></span> </p>"_s;
    // The number must stay plain digits: separators, as in 2,147,483,647px, would not be a valid
    // CSS length.
    QTest::newRow("largest size, no group separators")
        << QString() << u"x"_s << std::numeric_limits<int>::max()
        << u"<p><span style=\"font-size:2147483647px;\">x</span> </p>"_s;
    // This is the negated maximum, one above the lowest int, -2147483648.
    QTest::newRow("smallest size")
        << QString() << u"x"_s << -std::numeric_limits<int>::max()
        << u"<p><span style=\"font-size:-2147483647px;\">x</span> </p>"_s;
    QTest::newRow("line breaks inside the paragraph are kept")
        << QString() << u"a\r\n\r\nb\r\n"_s << 1
        << u"<p><span style=\"font-size:1px;\">a\r\n\r\nb\r\n</span> </p>"_s;
    // The paragraph is appended with no line break of its own; in the size 14 row the break comes
    // from the body, which already ends in one.
    QTest::newRow("continues the body's last line")
        << u"<p>1</p>"_s << u"x"_s << 2
        << u"<p>1</p><p><span style=\"font-size:2px;\">x</span> </p>"_s;
}

void TestMarkup::paragraphMarkup()
{
    QFETCH(QString, body);
    QFETCH(QString, paragraph);
    QFETCH(int, size);
    QFETCH(QString, expected);

    QCOMPARE(ParagraphMarkup(body, paragraph, size), expected);
}

void TestMarkup::elementAfterParagraph_startsItsOwnLine()
{
    // The body ends in a line break but the paragraph adds none after itself, so the break before
    // the blockquote in the expected text comes from AddLine. Nothing follows the blockquote.
    const QString body = ParagraphMarkup(u"<h1>A</h1>\r\n"_s, u"x"_s, 0);

    QCOMPARE(
        AddLine(body, ElementMarkup(ElementKind::Quotation, u"Q"_s)),
        u"<h1>A</h1>\r\n<p><span style=\"font-size:0px;\">x</span> </p>\r\n<blockquote>Q</blockquote>"_s);
}

// No application object is created, which is enough for functions that only take and return
// values.
QTEST_APPLESS_MAIN(TestMarkup)
#include "tst_markup.moc"
