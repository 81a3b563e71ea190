// SPDX-License-Identifier: GPL-3.0-or-later
// Word moves over a long line held in pieces: they go by the line's words,
// as Qt's box does over one block, whatever piece they start or end in and
// however many pieces a word spans. Each row gives the line with its joins
// marked "|"; offsets are in the text, where a join is nothing.

#include "breaks.h"
#include "joins.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;
using namespace textbox;

class TestJoins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordMove_data();
    void wordMove();
    void wordEdge_data();
    void wordEdge();
    void lineAround();
};

namespace {

// A document of the lines of `marked`, each cut into pieces where "|"
// stands.
struct Pieces
{
    explicit Pieces(const QString &marked)
    {
        QTextCursor cursor(&document);
        for (const QChar c : marked) {
            if (c == u'|')
                cursor.insertBlock(BreakFormat(BlockBreak::Soft));
            else if (c == u'\n')
                cursor.insertBlock(BreakFormat(BlockBreak::BoxForm));
            else
                cursor.insertText(QString(c));
        }
    }

    // A text offset's position: after the join, where one is there.
    int positionOf(qsizetype offset) const
    {
        QTextBlock block = document.firstBlock();
        for (qsizetype left = offset; block.isValid(); block = block.next()) {
            const qsizetype length = block.length() - 1;
            if (left < length || !block.next().isValid())
                return block.position() + int(left);
            left -= ContinuesLine(block.next()) ? length : length + 1;
            if (left < 0) // at the end of a line
                return block.position() + int(length);
        }
        return -1;
    }
    qsizetype offsetOf(int position) const
    {
        qsizetype joins = 0;
        for (QTextBlock block = document.firstBlock().next();
             block.isValid() && block.position() <= position; block = block.next())
            joins += ContinuesLine(block) ? 1 : 0;
        return position - joins;
    }

    QTextDocument document;
};

} // namespace

// A line marked with its joins, an offset, a direction, and where a move
// or a search from there lands.
void addFindColumns()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qsizetype>("expected");
}

void TestJoins::wordMove_data()
{
    addFindColumns();

    // "один два три": words at 0, 5 and 9.
    QTest::newRow("forward, the word cut")
        << u"од|ин два три"_s << qsizetype(0) << true << qsizetype(5);
    QTest::newRow("forward, the space cut")
        << u"один|| два три"_s << qsizetype(1) << true << qsizetype(5);
    QTest::newRow("forward, from a join")
        << u"один |два три"_s << qsizetype(5) << true << qsizetype(9);
    QTest::newRow("forward, over a word in many pieces")
        << u"один д|в|а три"_s << qsizetype(5) << true << qsizetype(9);
    QTest::newRow("back, the word cut")
        << u"один дв|а три"_s << qsizetype(8) << false << qsizetype(5);
    QTest::newRow("back, over many pieces")
        << u"о|д|и|н|    |два"_s << qsizetype(8) << false << qsizetype(0);
    QTest::newRow("forward, to the line's end")
        << u"один д|ва"_s << qsizetype(6) << true << qsizetype(8);
    QTest::newRow("forward, over the line break, as Qt")
        << u"од|ин\nдва"_s << qsizetype(4) << true << qsizetype(5);
    QTest::newRow("back, over the line break, as Qt")
        << u"один\nдв|а"_s << qsizetype(5) << false << qsizetype(4);
}

// Where `find` lands from the row's offset, in the row's line.
void compareFound(int (*find)(const QTextDocument *document, int position, bool forward))
{
    QFETCH(QString, marked);
    QFETCH(qsizetype, from);
    QFETCH(bool, forward);
    const Pieces line(marked);
    QTEST(line.offsetOf(find(&line.document, line.positionOf(from), forward)), "expected");
}

void TestJoins::wordMove()
{
    compareFound(WordMove);
}

void TestJoins::wordEdge_data()
{
    addFindColumns();

    QTest::newRow("end of a word cut") << u"од|ин два"_s << qsizetype(1) << true << qsizetype(4);
    QTest::newRow("start of a word cut")
        << u"один д|в|а"_s << qsizetype(7) << false << qsizetype(5);
    QTest::newRow("at the edge already") << u"од|ин два"_s << qsizetype(4) << true << qsizetype(4);
}

void TestJoins::wordEdge()
{
    compareFound(WordEdge);
}

// A line is all its pieces, and no more: not the lines around it.
void TestJoins::lineAround()
{
    const Pieces lines(u"до\nод|ин|два\nпосле"_s);
    const auto [first, last] = LineAround(&lines.document, lines.positionOf(6));
    QCOMPARE(lines.offsetOf(first), 3);
    QCOMPARE(lines.offsetOf(last), 10);
}

QTEST_MAIN(TestJoins)
#include "tst_joins.moc"
