// SPDX-License-Identifier: GPL-3.0-or-later
// A text box's document below the widget: where the breaks of a text are,
// where a long line is cut into pieces and a long text into parts, and the
// breaks a removal keeps. Each is a place where a character off would join
// two lines, split a character, or lose a break's form.

#include "breaks.h"
#include "documenttext.h"
#include "pieces.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;
using namespace textbox;

Q_DECLARE_METATYPE(textbox::BlockBreak)

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findBreak_data();
    void findBreak();
    void pieceEnd_data();
    void pieceEnd();
    void partEnd_data();
    void partEnd();
    void removal_keepsTheBreakBeforeIt_data();
    void removal_keepsTheBreakBeforeIt();
};

void TestDocument::findBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<BlockBreak>("kind");

    const auto none = BlockBreak::BoxForm;
    QTest::newRow("none: the end")
        << u"абв"_s << qsizetype(0) << qsizetype(3) << qsizetype(0) << none;
    QTest::newRow("CR LF, one break")
        << u"а\r\nб"_s << qsizetype(0) << qsizetype(1) << qsizetype(2) << BlockBreak::CrLf;
    QTest::newRow("LF") << u"а\nб"_s << qsizetype(0) << qsizetype(1) << qsizetype(1)
                        << BlockBreak::Lf;
    QTest::newRow("a lone CR") << u"а\rб"_s << qsizetype(0) << qsizetype(1) << qsizetype(1)
                               << BlockBreak::Cr;
    QTest::newRow("a CR last") << u"а\r"_s << qsizetype(0) << qsizetype(1) << qsizetype(1)
                               << BlockBreak::Cr;
    QTest::newRow("LF CR: two breaks")
        << u"а\n\rб"_s << qsizetype(0) << qsizetype(1) << qsizetype(1) << BlockBreak::Lf;
    QTest::newRow("U+2029") << u"а\u2029б"_s << qsizetype(0) << qsizetype(1) << qsizetype(1)
                            << BlockBreak::ParagraphSeparator;
    QTest::newRow("U+FDD0") << u"а\uFDD0"_s << qsizetype(0) << qsizetype(1) << qsizetype(1)
                            << BlockBreak::FrameStart;
    QTest::newRow("U+FDD1") << u"а\uFDD1"_s << qsizetype(0) << qsizetype(1) << qsizetype(1)
                            << BlockBreak::FrameEnd;
    // The document keeps U+2028 inside its block.
    QTest::newRow("U+2028 is none")
        << u"а\u2028б"_s << qsizetype(0) << qsizetype(3) << qsizetype(0) << none;
    QTest::newRow("from after the first")
        << u"а\r\nб\nв"_s << qsizetype(3) << qsizetype(4) << qsizetype(1) << BlockBreak::Lf;
    QTest::newRow("from the LF of a CR LF")
        << u"а\r\nб"_s << qsizetype(2) << qsizetype(2) << qsizetype(1) << BlockBreak::Lf;
}

void TestDocument::findBreak()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, from);
    const BreakInText found = FindBreak(text, from);
    QTEST(found.position, "position");
    QTEST(found.length, "length");
    QTEST(found.kind, "kind");
}

// Where a piece ends: a line may wrap there, or, in a line with no such
// place, at a character's edge (never inside a surrogate pair or between a
// letter and its combining mark).
void TestDocument::pieceEnd_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("expected");

    const qsizetype whole = PieceLength;
    QTest::newRow("short enough: the whole rest") << QString(whole, u'ж') << qsizetype(0) << whole;
    // Words of 6 characters: the last word start at or before the piece's
    // length.
    QTest::newRow("words: at the last word start")
        << u"слово "_s.repeated(200) << qsizetype(0) << whole / 6 * 6;
    QTest::newRow("words, from further on")
        << u"слово "_s.repeated(200) << qsizetype(12) << 12 + whole / 6 * 6;
    QTest::newRow("one word: at the piece's length")
        << QString(3 * whole, u'ж') << qsizetype(0) << whole;
    QTest::newRow("surrogate pairs: the pair at the edge stays whole")
        << u"ж"_s + u"😀"_s.repeated(int(whole)) << qsizetype(0) << whole - 1;
    QTest::newRow("combining marks: the letter keeps its mark")
        << u"ж"_s + u"е\u0301"_s.repeated(int(whole)) << qsizetype(0) << whole - 1;
    QTest::newRow("one character of many marks: at the piece's length")
        << u"е"_s + QString(3 * whole, QChar(0x0301)) << qsizetype(0) << whole;
    // U+1D167, a combining mark outside the BMP.
    QTest::newRow("one character of many marks beyond the BMP: a pair stays whole")
        << u"е"_s + u"\U0001D167"_s.repeated(int(whole)) << qsizetype(0) << whole - 1;
}

void TestDocument::pieceEnd()
{
    QFETCH(QString, run);
    QFETCH(qsizetype, from);
    QTEST(PieceEnd(run, from), "expected");
}

// Where a part of a long text to fill ends: after a break, never between a
// CR and its LF nor inside a surrogate pair.
void TestDocument::partEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("expected");

    // Parts of 10 characters.
    QTest::newRow("the rest shorter than a part")
        << u"0123456789"_s << qsizetype(0) << qsizetype(10);
    QTest::newRow("after the next break") << u"0123456789ab\ncd"_s << qsizetype(0) << qsizetype(13);
    QTest::newRow("after a CR LF the part's length ends inside")
        << u"012345678\r\nabcd"_s << qsizetype(0) << qsizetype(11);
    QTest::newRow("after a lone CR") << u"0123456789\rabcd"_s << qsizetype(0) << qsizetype(11);
    QTest::newRow("from where the last part ended")
        << u"0123\n0123456789ab\ncd"_s << qsizetype(5) << qsizetype(18);
    QTest::newRow("a line far longer, no break near")
        << QString(30, u'ж') + u"\n"_s << qsizetype(0) << qsizetype(10);
    QTest::newRow("a line far longer, a surrogate pair at the edge")
        << u"012345678"_s + u"😀"_s.repeated(10) << qsizetype(0) << qsizetype(9);
}

void TestDocument::partEnd()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, expected);
    QCOMPARE(FillingEnd(text, from, 10), expected);
}

// A removal that empties a block, or takes it whole, keeps the break
// before the removal in its form: Qt's document would give the block after
// it in its place, with that block's own break. In a box whose own form is
// CR LF, every other form is recorded.
void TestDocument::removal_keepsTheBreakBeforeIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");

    // Positions: each break is one, between its blocks.
    QTest::newRow("a line emptied") << u"а\nб\rв"_s << 2 << 3 << u"а\n\rв"_s;
    QTest::newRow("a line and the break after it") << u"а\nб\rв"_s << 2 << 4 << u"а\nв"_s;
    QTest::newRow("two lines whole") << u"а\nб\rв\r\nг"_s << 2 << 6 << u"а\nг"_s;
    QTest::newRow("the box's own form before, another after")
        << u"а\r\nб\nв"_s << 2 << 4 << u"а\r\nв"_s;
    QTest::newRow("from a line's end") << u"а\nб\rв"_s << 1 << 3 << u"а\rв"_s;
    QTest::newRow("the first line and its break") << u"а\nб\rв"_s << 0 << 2 << u"б\rв"_s;
}

void TestDocument::removal_keepsTheBreakBeforeIt()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QTextDocument document;
    FillDocument(&document, text, BlockBreak::CrLf);
    QCOMPARE(TextBetween(&document, 0, document.characterCount() - 1, BlockBreak::CrLf), text);

    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    RemoveKeepingBreaks(cursor);
    QTEST(TextBetween(&document, 0, document.characterCount() - 1, BlockBreak::CrLf), "expected");
    // One step, the break's record in it.
    document.undo();
    QCOMPARE(TextBetween(&document, 0, document.characterCount() - 1, BlockBreak::CrLf), text);
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
