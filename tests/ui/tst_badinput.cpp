// SPDX-License-Identifier: GPL-3.0-or-later
// Odd and outsized input through the window must neither crash the program
// nor corrupt the page it saves.

#include "Unit1.h"

#include "drive.h"
#include "files.h"
#include "initialtexts.h"
#include "typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Each test drives a real window by clipboard, keys and clicks, then compares the text of its body
// box, the bytes of the page it saves, or both, with an exact expectation. A method ending in
// _data fills the rows that Qt Test feeds one by one to the method of the same name. Before every
// row init puts a fresh window in m_form, and cleanup drops it and the saved file, so rows share
// nothing but the folder m_dir. Tests that look at the file go through savedPage, which works the
// save dialog.
class TestBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pastedIntoBody_savedAs_data();
    void pastedIntoBody_savedAs();
    void astralCharacters_throughElementAndParagraph();
    void fiftyMegabytePaste_thenAdditionAndSave();
    void longElementText_isTakenWhole();
    void sizeBox_atAndPastItsBounds_data();
    void sizeBox_atAndPastItsBounds();

private:
    void paste(QWidget *box, const QString &text);
    QByteArray savedPage();

    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
};

void TestBadInput::initTestCase()
{
    // Points QStandardPaths at its separate test locations, so that a run does not mix with the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestBadInput::init()
{
    m_form = shownWindow();
    // A failure here makes Qt Test skip the test itself, which is why the tests use m_form without
    // checking it for null.
    QVERIFY(m_form);
}

void TestBadInput::cleanup()
{
    m_form.reset();
    // A page left behind would stand in the way of the next row's save, and could be read as that
    // row's result. When nothing was saved, remove just returns false.
    QFile::remove(m_dir.filePath(u"index.html"_s));
}

void TestBadInput::paste(QWidget *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    // The key goes to the box itself, so the text takes the same way in as a user's paste; setting
    // the text directly would bypass that.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Saves through the window as "index" and returns the file's bytes.
QByteArray TestBadInput::savedPage()
{
    // The name is typed without an extension, yet the page is read back, and removed by cleanup,
    // as index.html.
    const SaveSeen saved = saveThroughWindow(*m_form, m_dir.filePath(u"index"_s));
    // QVERIFY leaves by a plain return, which a function that returns bytes cannot do. Trouble is
    // only logged here, and the verdict is left to the caller's comparison.
    if (!saved.dialog.shown)
        qWarning() << "no save dialog";
    if (saved.error.shown)
        qWarning() << "save failed:" << saved.error.text;
    return readBytes(m_dir.filePath(u"index.html"_s));
}

void TestBadInput::pastedIntoBody_savedAs_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("saved"); // the body's bytes in the file

    // A lone surrogate is half of a character: it is saved as U+FFFD, the
    // replacement character, rather than as bytes no UTF-8 reader accepts.
    QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xD800) + u"b"_s
                                         << QByteArray("a\xEF\xBF\xBD"
                                                       "b");
    QTest::newRow("lone low surrogate at the end")
        << u"a"_s + QChar(0xDC00) << QByteArray("a\xEF\xBF\xBD");
    // The length 3 is needed: without it the array would end at the NUL and hold just "a".
    QTest::newRow("NUL character") << u"a"_s + QChar(0) + u"b"_s << QByteArray("a\0b", 3);
    QTest::newRow("characters outside the BMP")
        << u"😀𝄞"_s << QByteArray("\xF0\x9F\x98\x80\xF0\x9D\x84\x9E");
    // The literal is in two parts because a \x escape takes in every hex digit that follows:
    // "\xA0b" would be read as one number.
    QTest::newRow("no-break space") << u"a\u00A0b"_s
                                    << QByteArray("a\xC2\xA0"
                                                  "b");
    // Another program's breaks take the page's form: CR LF in a new page.
    QTest::newRow("lone LF and CR, the page's CR LF") << u"a\nb\rc"_s << QByteArray("a\r\nb\r\nc");
    QTest::newRow("separators the box shows as breaks kept") << u"a\u2028b\u2029c\uFDD0d\uFDD1"_s
                                                             << QByteArray("a\xE2\x80\xA8"
                                                                           "b\xE2\x80\xA9"
                                                                           "c\xEF\xB7\x90"
                                                                           "d\xEF\xB7\x91");
}

void TestBadInput::pastedIntoBody_savedAs()
{
    QFETCH(QString, pasted);
    QFETCH(QByteArray, saved);

    paste(m_form->HTML2, pasted);

    // The whole file is compared, so a change to the head or tail around the pasted text fails the
    // row too.
    QCOMPARE(savedPage(), withByteOrderMark(InitialHead) + saved + InitialTail.toUtf8());
}

void TestBadInput::astralCharacters_throughElementAndParagraph()
{
    typeText(m_form->Текст1, u"😀"_s);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    paste(m_form->АБЗАЦ, u"𝄞"_s);
    QTest::mouseClick(m_form->АБЗАЦКНОПКА, Qt::LeftButton);

    // The test sets neither kind nor size, so blockquote and 0px are what a new window starts
    // with.
    const QString body =
        u"<blockquote>😀</blockquote>\r\n<p><span style=\"font-size:0px;\">𝄞</span> </p>"_s;
    QCOMPARE(m_form->HTML2->text(), body);
    QCOMPARE(savedPage(), withByteOrderMark(InitialHead + body + InitialTail));
}

void TestBadInput::fiftyMegabytePaste_thenAdditionAndSave()
{
    // 50 MB of UTF-8 in lines of markup with Cyrillic text.
    const QString line =
        u"<p>Строка текста, вставленная из буфера обмена: абвгдеёжзийклмнопрстуфхцчшщъыьэюя</p>\r\n"_s;
    // Counts UTF-8 bytes, not characters, as a Cyrillic letter takes two. The division rounds
    // down, so one more line carries the total past 52,428,800 bytes.
    const qsizetype lines = (50 << 20) / line.toUtf8().size() + 1;
    const QString pasted = line.repeated(lines);

    paste(m_form->HTML2, pasted);
    typeText(m_form->Текст1, u"Итог"_s);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    const QByteArray saved = savedPage();
    QVERIFY(saved.size() > 50 << 20);
    QVERIFY(saved
            == withByteOrderMark(InitialHead + pasted + u"<blockquote>Итог</blockquote>\r\n"_s
                                 + InitialTail));
}

void TestBadInput::longElementText_isTakenWhole()
{
    // Well past 32,767 characters, where a QLineEdit left at its default maximum length cuts its
    // text.
    const QString text = QString(100000, u'ё');

    paste(m_form->Текст1, text);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QCOMPARE(m_form->HTML2->text(), u"<blockquote>"_s + text + u"</blockquote>\r\n"_s);
}

void TestBadInput::sizeBox_atAndPastItsBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("size"); // as it appears in the paragraph's style

    QTest::newRow("upper bound") << u"2147483647"_s << u"2147483647"_s;
    QTest::newRow("lower bound") << u"-2147483647"_s << u"-2147483647"_s;
    QTest::newRow("one digit past the upper bound is refused")
        << u"21474836470"_s << u"2147483647"_s;
    // Keys arrive one at a time: 214748364 is accepted, the final 8 would pass the bound and is
    // dropped, so nine digits stay. In the row above the first ten digits fit and only the
    // eleventh is lost.
    QTest::newRow("one past the upper bound is refused") << u"2147483648"_s << u"214748364"_s;
    QTest::newRow("one past the lower bound is refused") << u"-2147483648"_s << u"-214748364"_s;
}

void TestBadInput::sizeBox_atAndPastItsBounds()
{
    QFETCH(QString, typed);
    QFETCH(QString, size);
    // With the old value selected, the first key replaces it; otherwise the digits would join the
    // number already there.
    m_form->РазмерШрифта->selectAll();

    typeText(m_form->РазмерШрифта, typed);
    QTest::mouseClick(m_form->АБЗАЦКНОПКА, Qt::LeftButton);

    QCOMPARE(m_form->HTML2->text(), u"<p><span style=\"font-size:%1px;\"></span> </p>"_s.arg(size));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
