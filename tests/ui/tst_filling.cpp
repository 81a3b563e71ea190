// SPDX-License-Identifier: GPL-3.0-or-later
// A page of megabytes goes into the window's text box a part at a time: its
// first screen at once, the rest between the window's events. Whatever the
// parts' edges fall on (see tst_document), the text reads back exactly as
// it was given, and nothing the user does meets a text half in.

#include "drive.h"
#include "pagetextbox.h"

#include "typing.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestFilling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longText_shownAtOnce_readsBackWhole_data();
    void longText_shownAtOnce_readsBackWhole();
    void editWhileFilling_fillsFirst_undoneAlone_data();
    void editWhileFilling_fillsFirst_undoneAlone();
};

namespace {

// Some 1 MB, several times the part filled at once, of lines as `line` and
// breaks taken in turn from `breaks`.
QString pageOf(const QString &line, const QStringList &breaks)
{
    QString text;
    for (qsizetype i = 0; text.size() < 1'000'000; ++i)
        text += line + breaks.at(i % breaks.size());
    return text;
}

} // namespace

void TestFilling::longText_shownAtOnce_readsBackWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineBreak");

    const QString line = u"<p>Текст абзаца, в котором есть <b>разметка</b>.</p>"_s;
    QTest::newRow("CR LF lines") << pageOf(line, {u"\r\n"_s}) << u"\r\n"_s;
    QTest::newRow("LF lines in a CR LF box") << pageOf(line, {u"\n"_s}) << u"\r\n"_s;
    // Lines whose lengths do not divide the part: every break falls on a
    // part's edge somewhere, a CR LF too.
    QTest::newRow("every form of break, in turn")
        << pageOf(line + u'ж', {u"\r\n"_s, u"\n"_s, u"\r"_s, u"\u2029"_s, u"\r\n\r\n"_s})
        << u"\n"_s;
    QTest::newRow("one line") << QString(line + u' ').repeated(20'000) << u"\r\n"_s;
    QTest::newRow("one unbroken line of surrogate pairs") << u"😀"_s.repeated(500'001) << u"\r\n"_s;
}

void TestFilling::longText_shownAtOnce_readsBackWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, lineBreak);
    const std::unique_ptr<PageTextBox> box = shownBodyBox(text, lineBreak);
    QVERIFY(box);
    box->viewport()->repaint();

    // Shown with a part in; the rest goes in between events.
    QVERIFY(box->isFilling());
    QVERIFY(box->document()->characterCount() < text.size() / 2);
    QTRY_VERIFY(!box->isFilling());
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textLength(), text.size());
}

void TestFilling::editWhileFilling_fillsFirst_undoneAlone_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("a character typed at the start") << u"type"_s;
    QTest::newRow("a line added at the end") << u"addLine"_s;
    QTest::newRow("the text read") << u"text"_s;
}

// Whatever reads or edits the text first fills the rest in: an edit lands
// where the user made it, the text read is whole, and one Ctrl+Z takes back
// the edit alone.
void TestFilling::editWhileFilling_fillsFirst_undoneAlone()
{
    QFETCH(QString, edit);
    const QString text = pageOf(u"<h2>Заголовок раздела</h2>"_s, {u"\r\n"_s});
    const std::unique_ptr<PageTextBox> box = shownBodyBox(text);
    QVERIFY(box);
    QVERIFY(box->isFilling());

    QString expected = text;
    if (edit == u"type") {
        typeText(box.get(), u"ж"_s);
        expected.prepend(u'ж');
    } else if (edit == u"addLine") {
        box->addLine(u"<p>Конец</p>"_s);
        expected += u"<p>Конец</p>\r\n"_s;
    } else {
        QCOMPARE(box->text(), expected); // as a save reads it
    }

    QVERIFY(!box->isFilling());
    QCOMPARE(box->text(), expected);
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), text);
}

QTEST_MAIN(TestFilling)
#include "tst_filling.moc"
