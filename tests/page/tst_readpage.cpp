// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a saved page: how it is split into head, body and tail, what
// reading it keeps and drops, and how it is refused.

#include "page.h"

#include "files.h"
#include "initialtexts.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "systemreason.h"
#include "unopenable.h"

#include "fileloops.h"

#include <QTemporaryDir>

#include <optional>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace page;

// Checks page reading at three depths: SplitPage on plain strings, ReadPage on real files in a
// temporary folder, and detail::ReadToEnd on bytes served by a lambda. Qt Test calls a slot once
// for each row its _data partner adds, and QFETCH picks the row's values by column name, so names
// and types must agree on both sides. Refusals are compared as message text, where an empty string
// means the page opened. The slots share no state: those that need a folder make their own for
// each row.
class TestReadPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitPage_data();
    void splitPage();
    void readPage_data();
    void readPage();
    void readPage_refused_data();
    void readPage_refused();
    void readPage_atTheLimit_data();
    void readPage_atTheLimit();
    void readPage_linesAtTheLimit_data();
    void readPage_linesAtTheLimit();
    void readToEnd_moreThanDeclared_data();
    void readToEnd_moreThanDeclared();
};

namespace {

// Heading ends with a line break and Paragraph has none. Rows below rely on this: Paragraph +
// InitialTail puts "</body>" on the paragraph's own line, so that whole line belongs to the tail.
const QString Heading = u"<h2>Привет</h2>\r\n"_s;
const QString Paragraph = u"<p><span style=\"font-size:14px;\"><b>Текст</b></span> </p>"_s;
// A limit small enough to serve past many times over (its message names
// the real one).
constexpr qint64 ReadLimit = 10000;

} // namespace

// The three columns are both input and expected result: the test joins them into one page and must
// get the same pieces back. An empty head therefore means no <body> tag was recognised, and an
// empty tail that no </body> was.
void TestReadPage::splitPage_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("tail");

    QTest::newRow("the program's own page")
        << InitialHead << Heading + Paragraph + u"\r\n"_s << InitialTail;
    QTest::newRow("empty body") << InitialHead << QString() << InitialTail;
    // The body's last line holds "</body>": the tail starts there.
    QTest::newRow("body without a last line break")
        << InitialHead << Heading << Paragraph + InitialTail;
    // The head takes the rest of the <body> line with its break, and an empty line only if one
    // follows. Here the next line has text, so it already belongs to the body.
    QTest::newRow("no empty line after <body>")
        << u"<html>\r\n<body class=\"x\">\r\n"_s << u"<p>a</p>\r\n"_s << u"</body>\r\n</html>"_s;
    QTest::newRow("upper-case tags, LF lines")
        << u"<HTML>\n<BODY>\n\n"_s << u"<P>a</P>\n"_s << u"</BODY>\n</HTML>\n"_s;
    // The first CR ends the <body> line and the second is the empty line after it, so both go to
    // the head. Taking only LF as a line end would leave no second line to find.
    QTest::newRow("lone CR lines") << u"<body>\r\r"_s << u"a\r"_s << u"</body>\r"_s;
    // The tag name has to end right after "body", in the opening and the closing tag alike. With
    // neither recognised, the whole page is body.
    QTest::newRow("<bodyguard> is no body tag")
        << QString() << u"<bodyguard>\r\n</bodyguards>\r\n"_s << QString();
    QTest::newRow("no tags at all") << QString() << u"just text\r\nand more"_s << QString();
    QTest::newRow("only <body>") << u"<body>\r\n"_s << u"text"_s << QString();
    QTest::newRow("only </body>") << QString() << u"text\r\n"_s << u"</body>"_s;
    // The head takes its line whole, with the "</body>" on it. The page is closed by then, so the
    // body is empty and the "x" on the next line is tail, not body.
    QTest::newRow("both tags on one line") << u"<body></body>\r\n"_s << QString() << u"x"_s;
    // The last real "</body>" starts the tail. Stopping at the first would push "<p>x</p>" out of
    // the body.
    QTest::newRow("a second </body> in the body")
        << u"<body>\r\n"_s << u"</body>\r\n<p>x</p>\r\n"_s << u"</body>\r\n"_s;
    QTest::newRow("empty page") << QString() << QString() << QString();
    // Only real tags count.
    QTest::newRow("<body> in a comment before the real one")
        << u"<html><head><!-- <body> -->\n<title>t</title></head>\n<body>\n"_s << u"<p>a</p>\n"_s
        << u"</body>"_s;
    // Script contents run to "</script>": neither the quoted <body> nor the "<" in "1 < 2" may be
    // taken for a tag.
    QTest::newRow("<body> in a script")
        << u"<head><script>document.write('<body>');\nvar a = 1 < 2;</script>\n</head>\n<body>\n"_s
        << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in a style, upper case")
        << u"<HEAD><STYLE>/* <body> */</STYLE>\n</HEAD>\n<BODY>\n"_s << u"x\n"_s << u"</BODY>\n"_s;
    // A ">" inside a quoted value does not end the tag, with either kind of quote.
    QTest::newRow("<body> in attribute values")
        << u"<meta content=\"<body>\">\n<meta content='</body>'>\n<body>\n"_s << u"x\n"_s
        << u"</body>\n"_s;
    // An apostrophe within an unquoted value opens no quotation. If it did, the value would run on
    // to the quote before the x in the body and swallow the real <body>.
    QTest::newRow("an unquoted value with an apostrophe")
        << u"<meta name=x content=it's>\n<body>\n"_s << u"'x'\n"_s << u"</body>\n"_s;
    // As the last "</body>" counts, the one in the comment has to be skipped, or the tail would
    // start a line late and the real closing tag would land in the body.
    QTest::newRow("</body> in a comment after the real one")
        << u"<body>\n"_s << u"x\n"_s << u"</body>\n<!-- </body> -->\n</html>\n"_s;
    QTest::newRow("</body> in a script in the body")
        << u"<body>\n"_s << u"<script>var s = \"</body>\";</script>\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in a title")
        << u"<title>A <body> page</title>\n<body>\n"_s << u"x\n"_s << u"</body>"_s;
    // An unclosed comment reaches to the end of the page, so neither tag counts and all of it is
    // body.
    QTest::newRow("a comment never closed")
        << QString() << u"<!-- <body>\n</body>\n"_s << QString();
    // "<!-->" and "<!--->" are whole, empty comments, as a browser reads them.
    QTest::newRow("an empty comment <!--> before <body>")
        << u"<!-->\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("an empty comment <!---> before <body>")
        << u"<!--->\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in a CDATA section")
        << u"<svg><![CDATA[<body>]]></svg>\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    // Elements whose contents a browser reads as text.
    QTest::newRow("<body> in a textarea")
        << u"<textarea><body></textarea>\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in a noscript")
        << u"<noscript><body></noscript>\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in an iframe")
        << u"<iframe><body></iframe>\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in a noembed")
        << u"<noembed><body></noembed>\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    QTest::newRow("<body> in a noframes")
        << u"<NOFRAMES><body></NOFRAMES>\n<body>\n"_s << u"x\n"_s << u"</body>\n"_s;
    // The first <body> opens the body, whatever the body holds.
    QTest::newRow("a typed <body> in the body")
        << u"<body>\n"_s << u"<p><body></p>\n"_s << u"</body>\n"_s;
    // A "<" followed by a space or a digit opens no tag. Read as one, "<3" would run on to the ">"
    // of "</body>" and the tail would be lost.
    QTest::newRow("a less-than sign in text")
        << u"<body>\n"_s << u"a < b, 2<3\n"_s << u"</body>\n"_s;
}

// Since the page is the sum of the parts, the three comparisons also prove that no character is
// dropped, added or moved between them.
void TestReadPage::splitPage()
{
    QFETCH(QString, head);
    QFETCH(QString, body);
    QFETCH(QString, tail);

    const PageTexts texts = SplitPage(head + body + tail);

    QCOMPARE(texts.head, head);
    QCOMPARE(texts.body, body);
    QCOMPARE(texts.tail, tail);
}

void TestReadPage::readPage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("byte order mark dropped")
        << QByteArray("\xEF\xBB\xBF<p>\xD0\x96</p>") << u"<p>Ж</p>"_s;
    QTest::newRow("no byte order mark") << QByteArray("<p>\xD0\x96</p>") << u"<p>Ж</p>"_s;
    // Only the first mark is dropped. The literal is split before "a" because a is a hexadecimal
    // digit: written together, the escape would go on as \xBFa.
    QTest::newRow("a second mark is a character") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                "a")
                                                  << u"\uFEFFa"_s;
    QTest::newRow("line breaks as they are") << QByteArray("a\r\nb\nc\rd") << u"a\r\nb\nc\rd"_s;
    // Four bytes of UTF-8 become two UTF-16 units, a surrogate pair, in the QString.
    QTest::newRow("astral characters") << QByteArray("\xF0\x9F\x98\x80") << u"😀"_s;
    // The length 3 is needed: without it QByteArray would stop at the NUL and hold only "a". The
    // expected text is joined from parts for the same reason.
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << u"a"_s + QChar(0) + u"b"_s;
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << QString();
}

void TestReadPage::readPage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    QVERIFY(writeBytes(path, bytes));

    QCOMPARE(ReadPage(path), text);
}

void TestReadPage::readPage_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error"); // the system's; 0 for the reason below
    QTest::addColumn<QString>("reason");

    const QString notUtf8 = message::reason::NotUtf8;
    QTest::newRow("missing file") << u"missing.html"_s << SystemError::MissingFile << QString();
    QTest::newRow("folder") << u"folder"_s << SystemError::OpenedAFolder << QString();
    QTest::newRow("Latin-1, not UTF-8") << u"latin1.html"_s << 0 << notUtf8;
    QTest::newRow("a UTF-8 sequence cut short") << u"cut.html"_s << 0 << notUtf8;
    QTest::newRow("a surrogate written as UTF-8") << u"surrogate.html"_s << 0 << notUtf8;
    QTest::newRow("UTF-16 with its byte order mark") << u"utf16.html"_s << 0 << notUtf8;
    QTest::newRow("larger than the largest page")
        << u"huge.html"_s << 0 << message::reason::TooLarge;
    QTest::newRow("more lines than it opens")
        << u"lines.html"_s << 0 << message::reason::TooManyLines;
    // The system would read the name only up to the NUL: another file.
    QTest::newRow("NUL in the name")
        << u"latin1.html"_s + QChar(0) + u".txt"_s << SystemError::InvalidName << QString();
}

void TestReadPage::readPage_refused()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(makeUnopenablePages(dir.path()));

    // A NUL shows as the symbol for it.
    const QString shown = dir.filePath(name).replace(QChar(0), QChar(0x2400));
    // The page is opened by its raw name, while the expected message holds the shown one. In the
    // NUL row a name cut at the NUL would reach latin1.html and be refused as not UTF-8, so the
    // differing reason gives the mistake away.
    QCOMPARE(failureToOpen(dir.filePath(name)),
             message::cannotOpen(shown, error ? systemReason(error) : reason));
}

void TestReadPage::readPage_atTheLimit_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<qint64>("size"); // in all, the rest zeros
    QTest::addColumn<bool>("opened");

    constexpr qint64 limit = page::MaxPageBytes;
    // The mark's three bytes do not count towards the limit: limit + 3 bytes with a mark hold
    // exactly the largest page, and limit + 4 hold one byte too many.
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("exactly the largest page") << QByteArray() << limit << true;
    QTest::newRow("the largest page and a byte order mark, as the program saves it")
        << mark << limit + 3 << true;
    QTest::newRow("a byte past the largest page") << QByteArray() << limit + 1 << false;
    QTest::newRow("a byte past the largest page and a byte order mark")
        << mark << limit + 4 << false;
}

// Sparse files: zeros, which are UTF-8 (NUL).
void TestReadPage::readPage_atTheLimit()
{
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    QFile file(path);
    // The mark is written first, then resize extends the file to its full size with zeros that
    // need not be written out.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(start) == start.size()
            && file.resize(size));
    // Closing hands over anything still buffered before ReadPage opens the same path.
    file.close();

    const std::optional<QString> failure = [&]() -> std::optional<QString> {
        try {
            // Each zero byte decodes to one character, so the text must be as long as the file
            // less its mark.
            const QString text = ReadPage(path);
            if (text.size() != size - start.size())
                return u"read %1 characters"_s.arg(text.size());
            return std::nullopt;
        } catch (const Error &error) {
            return error.message();
        }
    }();
    // A text of the wrong length also counts as a failure. It fails here in a row that should
    // open, and at the check of the message's ending in a row that should be refused.
    QCOMPARE(failure.has_value(), !opened);
    if (failure)
        QVERIFY(failure->endsWith(message::reason::TooLarge));
}

void TestReadPage::readPage_linesAtTheLimit_data()
{
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<bool>("lineMore"); // than MaxPageLines

    // CR LF must count as one break: counted as two, the row with as many lines as allowed would
    // be refused.
    const std::pair<const char *, QByteArray> breaks[] = {
        {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"U+2029", "\xE2\x80\xA9"}};
    for (const auto &[name, lineBreak] : breaks) {
        QTest::addRow("%s, as many lines as it opens", name) << lineBreak << false;
        QTest::addRow("%s, a line more", name) << lineBreak << true;
    }
    // Where the boxes see no line of its own.
    QTest::newRow("U+2028, a line more") << QByteArray("\xE2\x80\xA8") << true;
}

void TestReadPage::readPage_linesAtTheLimit()
{
    QFETCH(QByteArray, lineBreak);
    QFETCH(bool, lineMore);
    // U+2028 is not counted as a line break, so its row opens although it has one separator more
    // than the others may have.
    const bool opened = !lineMore || lineBreak == "\xE2\x80\xA8";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    // A letter on each line, the last line too: the breaks one fewer.
    const QByteArray lines = QByteArray(QByteArray("x") + lineBreak)
                                 .repeated(page::MaxPageLines - 1 + (lineMore ? 1 : 0))
        + 'x';
    QVERIFY(writeBytes(path, lines));

    const QString failure = failureToOpen(path);

    QCOMPARE(failure,
             opened ? QString() : message::cannotOpen(path, message::reason::TooManyLines));
}

void TestReadPage::readToEnd_moreThanDeclared_data()
{
    QTest::addColumn<qint64>("declared"); // the size the file system gives
    QTest::addColumn<qint64>("served"); // the bytes its reads give
    QTest::addColumn<bool>("opened");

    constexpr qint64 limit = ReadLimit;
    // A file that grows while it is read.
    QTest::newRow("grown to the limit") << limit / 2 << limit << true;
    QTest::newRow("grown a byte past the limit") << limit / 2 << limit + 1 << false;
    QTest::newRow("grown far past the limit") << limit - 1 << 3 * limit << false;
    // A file system that gives no size (as /proc's) or too small a one.
    QTest::newRow("no size given, at the limit") << qint64(0) << limit << true;
    QTest::newRow("no size given, a byte past it") << qint64(0) << limit + 1 << false;
    // The limit is passed only by the byte beyond the declared size, so reading has to go on after
    // that size is reached to notice it.
    QTest::newRow("declared at the limit, a byte more served") << limit << limit + 1 << false;
}

// A page past the limit is refused however its bytes come: never opened
// cut short, for a save to lose the rest.
void TestReadPage::readToEnd_moreThanDeclared()
{
    QFETCH(qint64, declared);
    QFETCH(qint64, served);
    QFETCH(bool, opened);
    qint64 left = served;
    // Stands in for the file's read. It keeps its place in `left` between calls and returns 0 once
    // everything is served, which marks the end. At the limit of 10000 that is 103 reads of 97
    // bytes, one of 9, then 0.
    const auto read = [&](char *data, qint64 size) {
        // A few bytes at a time, as a pipe-like file gives them.
        const qint64 done = std::min({size, left, qint64(97)});
        std::fill_n(data, done, 'a');
        left -= done;
        return done;
    };

    // Serves only to be named in the message; the bytes come from the lambda.
    const QString path = u"/page.html"_s;
    const QString failure = failureIn([&] {
        const QByteArray bytes = detail::ReadToEnd(path, declared, ReadLimit, read);
        // Bytes cut short or altered become an error with a text of its own, which matches neither
        // the empty string nor the refusal expected below.
        if (bytes != QByteArray(served, 'a'))
            throw Error(u"read %1 bytes"_s.arg(bytes.size()));
    });

    QCOMPARE(failure, opened ? QString() : message::cannotOpen(path, message::reason::TooLarge));
}

// Makes a main without a GUI, so the test runs with no display. The include after it brings in the
// code moc generates for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestReadPage)
#include "tst_readpage.moc"
