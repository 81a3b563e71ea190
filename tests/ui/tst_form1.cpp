// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "drive.h"
#include "errorbox.h"
#include "files.h"
#include "hiddentext.h"
#include "initialtexts.h"
#include "kindbox.h"
#include "numberbox.h"
#include "pagetextbox.h"
#include "typing.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Drives the whole window with simulated clicks and keys, then checks its texts, layout, focus,
// accessibility data and the bytes it saves. init makes a new window for each row, and cleanup
// destroys it and removes the files saved, so rows do not build on each other. Button1 and
// АБЗАЦКНОПКА add markup to HTML2, and Button2 saves HTML1, HTML2 and HTML3 in that order. The
// save dialog holds up the click that opens it, so a ModalAnswerer must have its answers before
// that click and is asked afterwards whether they were used.
class TestForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startState_texts();
    void startState_controls();
    void controlGeometry_data();
    void controlGeometry();
    void accessibleNames_sayEachControlsRole_data();
    void accessibleNames_sayEachControlsRole();
    void tab_movesTheFocusInTableOrder();
    void resize_panelsFollowTheEdges_data();
    void resize_panelsFollowTheEdges();

    void typicalRoad_savesExactBytes();
    void element_addsTheChosenKind_data();
    void element_addsTheChosenKind();
    void paragraph_twiceWithBothEmphases_wrapsTwiceOnOneLine();
    void element_afterParagraph_startsItsOwnLine();
    void undo_takesBackExactlyTheLastAddition_data();
    void undo_takesBackExactlyTheLastAddition();

    void enter_onAFocusedButton_clicksIt_data();
    void enter_onAFocusedButton_clicksIt();
    void enter_elsewhere_clicksNoButton_data();
    void enter_elsewhere_clicksNoButton();
    void checkBox_clickAnywhereInItsRectangle_toggles_data();
    void checkBox_clickAnywhereInItsRectangle_toggles();
    void elementText_keepsTheFirstLineOfWhatComesIn_data();
    void elementText_keepsTheFirstLineOfWhatComesIn();
    void startState_offersNothingToUndo_data();
    void startState_offersNothingToUndo();

    void save_cancelled_writesNothingAndChangesNothing();
    void save_twice_offersTheNameWithoutHtml();
    void errorBoxText_data();
    void errorBoxText();

private:
    // With no position given, the press and release go to the middle of this very button, whatever
    // lies over it. The test of overlapping check boxes therefore clicks through the window
    // instead.
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString pathIn(const QString &name) const { return m_dir.filePath(name); }

    // One folder serves the whole run and is deleted with the test object; cleanup only empties
    // it.
    QTemporaryDir m_dir;
    // Owned here, set by init and null again after cleanup, so a pointer to a control must not be
    // kept from one test to the next.
    std::unique_ptr<TForm1> m_form;
};

void TestForm1::initTestCase()
{
    // The file dialog keeps its history in the user's settings: keep the
    // tests' out of the real ones.
    QStandardPaths::setTestModeEnabled(true);
    // When a check fails in initTestCase, QTest runs none of the tests, so none of them tries to
    // save into a folder that is not there.
    QVERIFY(m_dir.isValid());
}

// Runs before each row, not just before each test function.
void TestForm1::init()
{
    m_form = shownWindow();
    // A failed check here makes QTest skip the test body, which is why the tests use m_form
    // without testing it for null.
    QVERIFY(m_form);
}

// Runs after a failed test as well, so files left by a save that went wrong do not reach the next
// row.
void TestForm1::cleanup()
{
    m_form.reset();
    // QFile::remove deletes files but not folders: a test that makes a subfolder has to remove it
    // itself.
    for (const QString &entry : entriesOf(m_dir.path()))
        QFile::remove(pathIn(entry));
}

void TestForm1::startState_texts()
{
    QCOMPARE(m_form->windowTitle(), u"Form1"_s);
    QCOMPARE(m_form->HTML1->text(), InitialHead);
    QCOMPARE(m_form->HTML2->text(), QString());
    QCOMPARE(m_form->HTML3->text(), InitialTail);
    // The hidden box starts with a line of its own. The save tests expect it empty once Button2
    // has been clicked, so this check needs a window that has not been used.
    QCOMPARE(m_form->HTML->text(), u"HTML\r\n"_s);
    QCOMPARE(m_form->Текст1->text(), QString());
    QCOMPARE(m_form->АБЗАЦ->text(), QString());
    QCOMPARE(m_form->ТИП1->currentText(), u"Цитата"_s);
    // The box shows the name of the first kind while no entry is chosen. Text and index are
    // separate states here, and the element tests depend on the difference.
    QCOMPARE(m_form->ТИП1->currentIndex(), -1);
    QCOMPARE(m_form->РазмерШрифта->text(), u"0"_s);
    QCOMPARE(m_form->РазмерШрифта->value(), 0);
}

void TestForm1::startState_controls()
{
    QCOMPARE(m_form->size(), QSize(624, 441));
    QVERIFY(!m_form->HTML->isVisible());
    // Both ways of showing a widget are tried, because the box must stay hidden even when it is
    // asked outright to appear.
    m_form->HTML->show();
    m_form->HTML->setVisible(true);
    QVERIFY(!m_form->HTML->isVisible());
    QVERIFY(!m_form->chb->isChecked());
    QVERIFY(!m_form->chi->isChecked());
    QCOMPARE(m_form->Button1->text(), u"Добавить"_s);
    QCOMPARE(m_form->АБЗАЦКНОПКА->text(), u"Добавить"_s);
    QCOMPARE(m_form->Button2->text(), u"СОХРАНИТЬ САЙТ"_s);
    QCOMPARE(m_form->chb->text(), u"Жирни"_s);
    QCOMPARE(m_form->chi->text(), u"Курсив"_s);
    // The order matters as much as the names: tests choose a kind by its index, and index 2 gives
    // h2, index 6 gives h6.
    const QStringList kinds{u"Цитата"_s,
                            u"Огромный заголовок"_s,
                            u"Большой заголовок"_s,
                            u"Нормальный заголовок"_s,
                            u"Заголовок поменьше"_s,
                            u"Маленький заголовок"_s,
                            u"Очень маленький заголовок"_s};
    QStringList entries;
    for (int i = 0; i < m_form->ТИП1->count(); ++i)
        entries << m_form->ТИП1->itemText(i);
    QCOMPARE(entries, kinds);
    // Given once the window is drawn.
    QTRY_VERIFY(!m_form->windowIcon().isNull());
    // Button2 lies in front of Panel2.
    QCOMPARE(m_form->childAt(10, 420), m_form->Button2);
}

// Positions are relative to the parent named in the row; an empty parent stands for the window
// itself.
void TestForm1::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    // Panel1 starts at 311 while Panel2 is 313 wide, so the two overlap by 2 pixels. 311 + 313 =
    // 624 is the window's width at the start.
    QTest::newRow("Panel1") << u"Panel1"_s << QString() << QRect(311, 0, 313, 441);
    QTest::newRow("HTML1") << u"HTML1"_s << u"Panel1"_s << QRect(1, 0, 312, 145);
    // Starts at 143 although HTML1 reaches down to 145, an overlap of 2 pixels; its lower edge,
    // 143 + 249 = 392, is exactly where HTML3 begins.
    QTest::newRow("HTML2") << u"HTML2"_s << u"Panel1"_s << QRect(0, 143, 312, 249);
    QTest::newRow("HTML3") << u"HTML3"_s << u"Panel1"_s << QRect(0, 392, 312, 49);
    QTest::newRow("Panel2") << u"Panel2"_s << QString() << QRect(0, 0, 313, 441);
    QTest::newRow("Текст1") << u"Текст1"_s << u"Panel2"_s << QRect(0, 8, 121, 23);
    QTest::newRow("ТИП1") << u"ТИП1"_s << u"Panel2"_s << QRect(127, 8, 145, 23);
    QTest::newRow("Button1") << u"Button1"_s << u"Panel2"_s << QRect(0, 37, 75, 25);
    QTest::newRow("АБЗАЦ") << u"АБЗАЦ"_s << u"Panel2"_s << QRect(0, 80, 313, 81);
    QTest::newRow("АБЗАЦКНОПКА") << u"АБЗАЦКНОПКА"_s << u"Panel2"_s << QRect(0, 167, 75, 25);
    QTest::newRow("chb") << u"chb"_s << u"Panel2"_s << QRect(81, 171, 97, 17);
    // chb runs from 81 to 178 and chi begins at 151, so 27 pixels belong to both.
    // checkBox_clickAnywhereInItsRectangle_toggles checks who gets a click there.
    QTest::newRow("chi") << u"chi"_s << u"Panel2"_s << QRect(151, 171, 97, 17);
    QTest::newRow("РазмерШрифта") << u"РазмерШрифта"_s << u"Panel2"_s << QRect(0, 198, 42, 23);
    QTest::newRow("Button2") << u"Button2"_s << QString() << QRect(0, 408, 313, 25);
    QTest::newRow("HTML") << u"HTML"_s << QString() << QRect(81, 232, 185, 89);
}

void TestForm1::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    auto *control = m_form->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(),
             parent.isEmpty() ? m_form.get() : m_form->findChild<QWidget *>(parent));
    QCOMPARE(control->geometry(), geometry);
    // family gives the name asked for, not the font found for it, so this passes on a machine
    // without that font.
    QCOMPARE(control->font().family(), u"Segoe UI"_s);
    // pixelSize is -1 for a font sized in points, so this also checks that the size was set in
    // pixels.
    QCOMPARE(control->font().pixelSize(), 12);
}

void TestForm1::accessibleNames_sayEachControlsRole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("value"); // null where the control has none

    // A control with a caption is named by the caption first, as voice
    // control and a sighted helper know it; its purpose follows.
    QTest::newRow("Form1") << QString() << u"Form1"_s << QAccessible::Window << QString();
    QTest::newRow("Panel1") << u"Panel1"_s << u"Страница"_s << QAccessible::Pane << QString();
    QTest::newRow("HTML1") << u"HTML1"_s << u"Начало страницы"_s << QAccessible::EditableText
                           << QString();
    QTest::newRow("HTML2") << u"HTML2"_s << u"Тело страницы"_s << QAccessible::EditableText
                           << QString();
    QTest::newRow("HTML3") << u"HTML3"_s << u"Конец страницы"_s << QAccessible::EditableText
                           << QString();
    QTest::newRow("Panel2") << u"Panel2"_s << u"Добавление"_s << QAccessible::Pane << QString();
    QTest::newRow("Текст1") << u"Текст1"_s << u"Текст элемента"_s << QAccessible::EditableText
                            << QString();
    // Named by its purpose, not by its current text.
    QTest::newRow("ТИП1") << u"ТИП1"_s << u"Вид элемента"_s << QAccessible::ComboBox << u"Цитата"_s;
    // Button1 and АБЗАЦКНОПКА have the same caption, so only the words after the colon tell a
    // listener which one has the focus.
    QTest::newRow("Button1") << u"Button1"_s << u"Добавить: добавить элемент"_s
                             << QAccessible::Button << QString();
    QTest::newRow("АБЗАЦ") << u"АБЗАЦ"_s << u"Текст абзаца"_s << QAccessible::EditableText
                           << QString();
    QTest::newRow("АБЗАЦКНОПКА") << u"АБЗАЦКНОПКА"_s << u"Добавить: добавить абзац"_s
                                 << QAccessible::Button << QString();
    QTest::newRow("chb") << u"chb"_s << u"Жирни: жирный абзац"_s << QAccessible::CheckBox
                         << QString();
    QTest::newRow("chi") << u"chi"_s << u"Курсив: абзац курсивом"_s << QAccessible::CheckBox
                         << QString();
    // A spin box, as a screen reader expects of a box that keys step.
    QTest::newRow("РазмерШрифта") << u"РазмерШрифта"_s << u"Размер шрифта абзаца в пикселях"_s
                                  << QAccessible::SpinBox << u"0"_s;
    QTest::newRow("Button2") << u"Button2"_s << u"СОХРАНИТЬ САЙТ: сохранить страницу"_s
                             << QAccessible::Button << QString();
}

void TestForm1::accessibleNames_sayEachControlsRole()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, value);

    QWidget *widget = control.isEmpty() ? m_form.get() : m_form->findChild<QWidget *>(control);
    // Qt keeps the interface and deletes it with the widget, so it is not deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->role(), role);
    // Null, not empty, means that there is nothing to compare: a row with an empty but non-null
    // string would still be checked.
    if (!value.isNull()) {
        QCOMPARE(accessible->text(QAccessible::Value), value);
        // Where the control offers a number besides the text, both must agree, so that a reader
        // using either one says the same.
        if (QAccessibleValueInterface *number = accessible->valueInterface())
            QCOMPARE(number->currentValue().toString(), value);
    }
    // A caption starts the name.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QVERIFY(name.startsWith(button->text() + u':'));
}

void TestForm1::tab_movesTheFocusInTableOrder()
{
    QApplication::setActiveWindow(m_form.get());
    // Focus exists only in an active window; without this wait focusWidget could still be null
    // when the first Tab is sent.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->HTML1->setFocus();
    QStringList visited;
    // Each turn notes the focus before it presses Tab. Twelve turns visit the twelve controls
    // listed below, and the last Tab has to lead from Button2 back to HTML1.
    for (int i = 0; i < 12; ++i) {
        QWidget *focus = QApplication::focusWidget();
        visited << (focus ? focus->objectName() : QString());
        QTest::keyClick(focus, Qt::Key_Tab);
    }

    QCOMPARE(visited,
             QStringList({u"HTML1"_s, u"HTML2"_s, u"HTML3"_s, u"Текст1"_s, u"ТИП1"_s, u"Button1"_s,
                          u"АБЗАЦ"_s, u"АБЗАЦКНОПКА"_s, u"chb"_s, u"chi"_s, u"РазмерШрифта"_s,
                          u"Button2"_s}));
    QCOMPARE(QApplication::focusWidget(), m_form->HTML1);
    // In a multi-line box Tab could also type a tab character; the unchanged text shows that it
    // only moved the focus.
    QCOMPARE(m_form->HTML1->text(), InitialHead);
}

// Panel1 keeps its width and follows the right edge, Panel2 stays at the left, and both take the
// window's height.
void TestForm1::resize_panelsFollowTheEdges_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("panel1");
    QTest::addColumn<QRect>("panel2");

    QTest::newRow("taller") << QSize(624, 700) << QRect(311, 0, 313, 700) << QRect(0, 0, 313, 700);
    // Panel1 moves to 900 - 313 = 587, and the strip from 313 to 587 belongs to neither panel.
    QTest::newRow("wider opens a strip")
        << QSize(900, 441) << QRect(587, 0, 313, 441) << QRect(0, 0, 313, 441);
    // Panel1 moves to 500 - 313 = 187, so 313 - 187 = 126 pixels are shared, which is 626 - 500.
    QTest::newRow("narrower overlaps by 626 - width")
        << QSize(500, 441) << QRect(187, 0, 313, 441) << QRect(0, 0, 313, 441);
}

void TestForm1::resize_panelsFollowTheEdges()
{
    QFETCH(QSize, size);
    QFETCH(QRect, panel1);
    QFETCH(QRect, panel2);

    m_form->resize(size);

    // The window system may apply the new size later, so the test waits for it before it reads the
    // panels.
    QTRY_COMPARE(m_form->size(), size);
    QCOMPARE(m_form->Panel1->geometry(), panel1);
    QCOMPARE(m_form->Panel2->geometry(), panel2);
    // Neither the button nor the boxes inside the panels stretch or move: only the panels follow
    // the window.
    QCOMPARE(m_form->Button2->geometry(), QRect(0, 408, 313, 25));
    QCOMPARE(m_form->HTML2->geometry(), QRect(0, 143, 312, 249));
    QCOMPARE(m_form->РазмерШрифта->geometry(), QRect(0, 198, 42, 23));
}

void TestForm1::typicalRoad_savesExactBytes()
{
    typeText(m_form->Текст1, u"Привет"_s);
    chooseKind(*m_form, 2);
    click(m_form->Button1);
    QCOMPARE(m_form->HTML2->text(), u"<h2>Привет</h2>\r\n"_s);

    typeText(m_form->АБЗАЦ, u"Текст"_s);
    click(m_form->chb);
    // The size box starts with 0, so the digits have to replace it; typed beside it they would
    // join it and give another size.
    m_form->РазмерШрифта->selectAll();
    typeText(m_form->РазмерШрифта, u"14"_s);
    click(m_form->АБЗАЦКНОПКА);
    // Adding a paragraph also puts its emphasis tags into the input box, so the next addition
    // starts from the wrapped text.
    QCOMPARE(m_form->АБЗАЦ->text(), u"<b>Текст</b>"_s);

    ModalAnswerer answers;
    // The name is given without an extension, and the file expected below is index.html: the
    // ending is added on saving.
    answers.then(saveAs(pathIn(u"index"_s)));
    click(m_form->Button2);
    QVERIFY(answers.allAnswered());

    // The heading brings its own CR LF, but the paragraph ends without a break, so the page's tail
    // follows directly after </p>.
    const QString page = InitialHead
        + u"<h2>Привет</h2>\r\n<p><span style=\"font-size:14px;\"><b>Текст</b></span> </p>"_s
        + InitialTail;
    QCOMPARE(readBytes(pathIn(u"index.html"_s)), withByteOrderMark(page));
    // Comparing the whole listing also catches a second file, such as one named without the
    // extension.
    QCOMPARE(entriesOf(m_dir.path()), QStringList{u"index.html"_s});
    // Saving changes no text, and the element inputs keep their contents.
    QCOMPARE(m_form->HTML1->text(), InitialHead);
    QCOMPARE(m_form->HTML3->text(), InitialTail);
    QCOMPARE(m_form->Текст1->text(), u"Привет"_s);
    QCOMPARE(m_form->ТИП1->currentIndex(), 2);
}

void TestForm1::element_addsTheChosenKind_data()
{
    QTest::addColumn<int>("chosen"); // from the list; -1 for none
    QTest::addColumn<QString>("typedKind"); // then typed over the kind box's text
    QTest::addColumn<QList<int>>("keys"); // then pressed there
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");

    const QList<int> none;
    // With no kind chosen the element becomes a blockquote, even if its text is empty.
    QTest::newRow("right after start, nothing typed")
        << -1 << QString() << none << QString() << u"<blockquote></blockquote>\r\n"_s;
    QTest::newRow("smallest heading")
        << 6 << QString() << none << u"Итог"_s << u"<h6>Итог</h6>\r\n"_s;
    // As Windows' drop-down combo box: typing with the list closed leaves
    // no kind chosen, and so does Return, whatever the text.
    QTest::newRow("a kind chosen, then typed over")
        << 1 << u"abc"_s << none << u"A"_s << u"<blockquote>A</blockquote>\r\n"_s;
    // Typing a kind's full name does not choose it: the text reads as the first heading, yet the
    // result is a blockquote and not h1.
    QTest::newRow("another kind's name typed, then Return")
        << 0 << u"Огромный заголовок"_s << QList<int>{Qt::Key_Return} << u"A"_s
        << u"<blockquote>A</blockquote>\r\n"_s;
    // Opening the list chooses the first kind that starts so, in any case.
    QTest::newRow("the start of a kind typed, the list opened")
        << -1 << u"БОЛ"_s << QList<int>{Qt::Key_Down, Qt::Key_Return} << u"A"_s
        << u"<h2>A</h2>\r\n"_s;
    // Index 2 was chosen at first, but typing drops that choice and "xyz" matches no entry, so
    // Escape closes the list with nothing chosen.
    QTest::newRow("what starts no kind typed, the list opened")
        << 2 << u"xyz"_s << QList<int>{Qt::Key_Down, Qt::Key_Escape} << u"A"_s
        << u"<blockquote>A</blockquote>\r\n"_s;
}

void TestForm1::element_addsTheChosenKind()
{
    QFETCH(int, chosen);
    QFETCH(QString, typedKind);
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);
    QFETCH(QString, body);
    // -1 leaves the box as the window made it, so the first row tests the true starting state.
    if (chosen >= 0)
        chooseKind(*m_form, chosen);
    if (!typedKind.isEmpty()) {
        // Selects the text already in the box, so that the typed kind replaces it instead of being
        // added to it.
        QTest::keyClick(m_form->ТИП1, Qt::Key_A, Qt::ControlModifier);
        typeText(m_form->ТИП1, typedKind);
    }
    for (const int key : keys) {
        // Once open, the list takes the keys.
        QAbstractItemView *list = m_form->ТИП1->view();
        // In the rows with two keys, Down goes to the closed box and opens the list, and the
        // second key then goes to the list.
        QTest::keyClick(list->isVisible() ? static_cast<QWidget *>(list) : m_form->ТИП1,
                        Qt::Key(key));
    }
    // Waits until the list has closed: an open popup would take the clicks and keys meant for the
    // other controls.
    QTRY_VERIFY(!m_form->ТИП1->view()->isVisible());
    typeText(m_form->Текст1, text);

    click(m_form->Button1);

    QCOMPARE(m_form->HTML2->text(), body);
    // The caret must end up behind the new element. The document's closing mark counts as a
    // character, hence the -1.
    QCOMPARE(m_form->HTML2->textCursor().position(),
             m_form->HTML2->document()->characterCount() - 1);
}

// Bold is applied first and italic around it, so <b> stands inside <i>, in whichever order the
// boxes were ticked.
void TestForm1::paragraph_twiceWithBothEmphases_wrapsTwiceOnOneLine()
{
    typeText(m_form->АБЗАЦ, u"x"_s);
    click(m_form->chb);
    click(m_form->chi);

    click(m_form->АБЗАЦКНОПКА);
    QCOMPARE(m_form->АБЗАЦ->text(), u"<i><b>x</b></i>"_s);
    // The second click reads the text that the first one wrapped, so both pairs of tags are put
    // around it again: the nesting doubles with the paragraph box untouched.
    click(m_form->АБЗАЦКНОПКА);
    QCOMPARE(m_form->АБЗАЦ->text(), u"<i><b><i><b>x</b></i></b></i>"_s);

    // The two paragraphs stand on one line with no break between them. 0px is the size box's
    // starting value, used as it is.
    QCOMPARE(m_form->HTML2->text(),
             u"<p><span style=\"font-size:0px;\"><i><b>x</b></i></span> </p>"
             "<p><span style=\"font-size:0px;\"><i><b><i><b>x</b></i></b></i></span> </p>"_s);
    // The switches stay on after an addition, which is why the second click wrapped the text too.
    QVERIFY(m_form->chb->isChecked());
    QVERIFY(m_form->chi->isChecked());
}

void TestForm1::element_afterParagraph_startsItsOwnLine()
{
    // The text ends in a break, so the paragraph added next begins a line without having to bring
    // a break itself.
    m_form->HTML2->setText(u"<h1>A</h1>\r\n"_s);
    click(m_form->АБЗАЦКНОПКА);
    typeText(m_form->Текст1, u"Q"_s);
    click(m_form->Button1);

    // The paragraph left the text without a break at its end. The element therefore gets one in
    // front and none behind, the same rule as for addLine in tst_controls.
    QCOMPARE(
        m_form->HTML2->text(),
        u"<h1>A</h1>\r\n<p><span style=\"font-size:0px;\"></span> </p>\r\n<blockquote>Q</blockquote>"_s);
}

void TestForm1::undo_takesBackExactlyTheLastAddition_data()
{
    QTest::addColumn<bool>("paragraph");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("typed");

    QTest::newRow("element") << false << QString() << u"a"_s;
    QTest::newRow("paragraph") << true << QString() << u"a"_s;
    // The line then goes past what one piece of it may hold, and is cut:
    // still the one step.
    QTest::newRow("paragraph taking the body's line past 2,048 characters")
        << true << u"Съешь же ещё этих мягких булок. "_s.repeated(56)
        << u"да выпей чаю "_s.repeated(10);
}

void TestForm1::undo_takesBackExactlyTheLastAddition()
{
    QFETCH(bool, paragraph);
    QFETCH(QString, body);
    QFETCH(QString, typed);
    QAbstractButton *add = paragraph ? m_form->АБЗАЦКНОПКА : m_form->Button1;
    m_form->HTML2->setText(body);
    typeText(m_form->Текст1, typed);
    // Both inputs are filled whichever button the row uses; the other one's text is simply not
    // added.
    typeText(m_form->АБЗАЦ, typed);
    click(add);
    // Typing between the two additions gives the undo history a step that must survive. If undo
    // joined neighbouring steps, this text would vanish with the addition.
    typeText(m_form->HTML2, u"typed"_s);
    const QString before = m_form->HTML2->text();
    const int blocks = m_form->HTML2->document()->blockCount();
    click(add);
    // Makes sure that the click changed something: otherwise an undo that did nothing would pass
    // as well.
    QVERIFY(m_form->HTML2->text() != before);
    // A line past 2,048 characters is cut into pieces by this addition itself.
    if (!body.isEmpty())
        QVERIFY(m_form->HTML2->document()->blockCount() > blocks);

    QTest::keyClick(m_form->HTML2, Qt::Key_Z, Qt::ControlModifier);

    // One Ctrl+Z has to restore exactly this text. Anything left of the addition means that it
    // took several steps; a missing "typed" means that the undo went too far.
    QCOMPARE(m_form->HTML2->text(), before);
}

void TestForm1::enter_onAFocusedButton_clicksIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("body"); // after the click; null where the save dialog opens

    // What an untouched window adds: no paragraph text, no emphasis and the starting size of 0.
    const QString paragraph = u"<p><span style=\"font-size:0px;\"></span> </p>"_s;
    QTest::newRow("Return on Button1") << u"Button1"_s << Qt::Key_Return << Qt::KeyboardModifiers()
                                       << u"<blockquote></blockquote>\r\n"_s;
    // The keypad's Enter is a key of its own in Qt and carries KeypadModifier, so handling
    // Key_Return alone would miss it.
    QTest::newRow("keypad Enter on Button1")
        << u"Button1"_s << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << u"<blockquote></blockquote>\r\n"_s;
    QTest::newRow("Return on АБЗАЦКНОПКА")
        << u"АБЗАЦКНОПКА"_s << Qt::Key_Return << Qt::KeyboardModifiers() << paragraph;
    QTest::newRow("keypad Enter on АБЗАЦКНОПКА")
        << u"АБЗАЦКНОПКА"_s << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << paragraph;
    QTest::newRow("Return on Button2")
        << u"Button2"_s << Qt::Key_Return << Qt::KeyboardModifiers() << QString();
    QTest::newRow("keypad Enter on Button2")
        << u"Button2"_s << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << QString();
}

void TestForm1::enter_onAFocusedButton_clicksIt()
{
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, body);
    auto *focused = m_form->findChild<QPushButton *>(button);
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    focused->setFocus(Qt::TabFocusReason);
    // The key must not be sent before the focus has arrived, or another control could answer it.
    QTRY_COMPARE(QApplication::focusWidget(), focused);

    ModalAnswerer answers;
    // Queued for each row, though only Button2 opens a dialog. For the other buttons the answer
    // has to remain unused.
    answers.then(cancelDialog());
    QTest::keyClick(focused, key, modifiers);

    // A null body marks the rows with the save dialog, so this one comparison checks both that it
    // opens there and that it stays away elsewhere.
    QCOMPARE(answers.allAnswered(), body.isNull());
    QCOMPARE(m_form->HTML2->text(), body.isNull() ? QString() : body);
}

void TestForm1::enter_elsewhere_clicksNoButton_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("body");

    // Return in a multi-line box is a line break, and nothing else is a
    // default button that Return would click.
    QTest::newRow("body box breaks the line") << u"HTML2"_s << u"\r\n"_s;
    QTest::newRow("element text") << u"Текст1"_s << QString();
    QTest::newRow("kind box") << u"ТИП1"_s << QString();
    QTest::newRow("bold switch") << u"chb"_s << QString();
    QTest::newRow("size box") << u"РазмерШрифта"_s << QString();
}

void TestForm1::enter_elsewhere_clicksNoButton()
{
    QFETCH(QString, control);
    QFETCH(QString, body);
    auto *focused = m_form->findChild<QWidget *>(control);
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    focused->setFocus(Qt::TabFocusReason);
    // Taken after the focus has moved and before the key, so that a difference can only come from
    // Return.
    const QStringList texts = textsOf(*m_form);

    ModalAnswerer answers;
    // Ready in case a save dialog does open: it would be cancelled and the check below would fail,
    // instead of the test waiting for an answer.
    answers.then(cancelDialog());
    // Goes to the widget that holds the focus, as a real key would; in a compound control that can
    // be an inner line edit and not the control named in the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QVERIFY(!answers.allAnswered());
    QCOMPARE(m_form->HTML2->text(), body);
    // In HTML2 the break itself changes the texts, so that row relies on the comparison above: a
    // lone break and no added element.
    if (control != u"HTML2"_s)
        QCOMPARE(textsOf(*m_form), texts);
}

void TestForm1::checkBox_clickAnywhereInItsRectangle_toggles_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QPoint>("at"); // in the clicked box
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("chb on its box") << u"chb"_s << QPoint(6, 8) << true << false;
    QTest::newRow("chb on its caption") << u"chb"_s << QPoint(30, 8) << true << false;
    // 81 + 66 = 147 in Panel2, past the caption but still left of 151, where chi begins.
    QTest::newRow("chb right of its caption") << u"chb"_s << QPoint(66, 8) << true << false;
    // The boxes are 17 pixels high, so y 16 is the last row inside, as y 0 in the chi row below is
    // the first.
    QTest::newRow("chb at its bottom edge") << u"chb"_s << QPoint(66, 16) << true << false;
    // chi was made later and lies over the right end of chb.
    QTest::newRow("chb's right end, under chi") << u"chb"_s << QPoint(85, 8) << false << true;
    QTest::newRow("chi right of its caption") << u"chi"_s << QPoint(90, 8) << false << true;
    // Together with the row above, this checks that chi answers over its full width and height,
    // not just on its square and caption.
    QTest::newRow("chi at its top edge") << u"chi"_s << QPoint(90, 0) << false << true;
}

void TestForm1::checkBox_clickAnywhereInItsRectangle_toggles()
{
    QFETCH(QString, clicked);
    QFETCH(QPoint, at);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // This widget only supplies the coordinates. For x 85 the point is 81 + 85 = 166 in Panel2,
    // which is 15 pixels inside chi, so chi is the one to change.
    auto *box = m_form->findChild<QWidget *>(clicked);

    // Through the window, so that the point reaches whatever lies on top.
    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, box->mapTo(m_form.get(), at));

    // Both states are compared, so a click that toggles the wrong box, or both of them, is
    // noticed.
    QCOMPARE(m_form->chb->isChecked(), bold);
    QCOMPARE(m_form->chi->isChecked(), italic);
}

void TestForm1::elementText_keepsTheFirstLineOfWhatComesIn_data()
{
    // Square brackets mark a selection instead of a caret; the markers are taken out before the
    // text goes into the box.
    QTest::addColumn<QString>("before"); // | marks the caret
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    QTest::newRow("CR LF") << u"|"_s << u"первая\r\nвторая"_s << u"первая"_s;
    QTest::newRow("lone LF") << u"|"_s << u"a\nb"_s << u"a"_s;
    QTest::newRow("lone CR") << u"|"_s << u"a\rb"_s << u"a"_s;
    // The first line is the empty one before the break, so nothing is put in, and "b" is not taken
    // in its place.
    QTest::newRow("break first") << u"|"_s << u"\r\nb"_s << QString();
    QTest::newRow("into the middle") << u"X|Y"_s << u"1\n2\n3"_s << u"X1Y"_s;
    QTest::newRow("over a selection") << u"[abc]"_s << u"z\r\n"_s << u"z"_s;
    QTest::newRow("no break") << u"a|"_s << u"b c"_s << u"ab c"_s;
    // A QLineEdit holds 32,767 characters unless told otherwise, so this row fails if the limit is
    // left in place.
    QTest::newRow("long unbroken line, then a break")
        << u"|"_s << QString(100000, u'ж') + u"\nx"_s << QString(100000, u'ж');
}

void TestForm1::elementText_keepsTheFirstLineOfWhatComesIn()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QLineEdit *edit = m_form->Текст1;
    edit->setText(QString(before).remove(u'|').remove(u'[').remove(u']'));
    // For "[abc]" the brackets are at 0 and 4, so the selection starts at 0 and is 4 - 0 - 1 = 3
    // long. The opening bracket's index still fits the text without markers, since no marker
    // precedes it.
    if (before.contains(u'['))
        edit->setSelection(int(before.indexOf(u'[')),
                           int(before.indexOf(u']') - before.indexOf(u'[') - 1));
    else
        edit->setCursorPosition(int(before.indexOf(u'|')));
    QGuiApplication::clipboard()->setText(pasted);

    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    click(m_form->Button1);

    QCOMPARE(edit->text(), after);
    // A line edit can show something other than what it holds, so the visible text is compared
    // too.
    QCOMPARE(edit->displayText(), after);
    // The element is built from the stored text, so a break that got into the box would turn up
    // inside the blockquote.
    QCOMPARE(m_form->HTML2->text(), u"<blockquote>"_s + after + u"</blockquote>\r\n"_s);
}

void TestForm1::startState_offersNothingToUndo_data()
{
    QTest::addColumn<QString>("box");

    // Row names are char strings while object names are QStrings; one UTF-8 literal serves for
    // both, Cyrillic included.
    for (const char *name : {"HTML1", "HTML2", "HTML3", "АБЗАЦ"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestForm1::startState_offersNothingToUndo()
{
    QFETCH(QString, box);
    auto *textBox = m_form->findChild<PageTextBox *>(box);
    QVERIFY(textBox);

    // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(textBox->createStandardContextMenu());

    // Putting in the starting texts must leave no undo step, or a first Ctrl+Z would empty the
    // page.
    QVERIFY(!textBox->document()->isUndoAvailable());
    const QList<QAction *> actions = menu->actions();
    // Looked up by object name, since the caption can change with the language.
    const auto undo = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
        return action->objectName() == u"edit-undo"_s;
    });
    // Has to come before the next line, which would otherwise dereference the end of the list.
    QVERIFY(undo != actions.end());
    QVERIFY(!(*undo)->isEnabled());
}

void TestForm1::save_cancelled_writesNothingAndChangesNothing()
{
    // Gives the body some content first, so that a cancelled save that cleared it would be
    // noticed.
    click(m_form->Button1);
    const QStringList texts = textsOf(*m_form);

    ModalAnswerer answers;
    answers.then(cancelDialog());
    click(m_form->Button2);

    QVERIFY(answers.allAnswered());
    QCOMPARE(entriesOf(m_dir.path()), QStringList());
    QCOMPARE(textsOf(*m_form), texts);
    // The page is put together only for a name confirmed.
    QCOMPARE(m_form->HTML->text(), QString());
}

void TestForm1::save_twice_offersTheNameWithoutHtml()
{
    // Filled in while the dialogs are open, so both must outlive the clicks on Button2.
    FileDialogSeen first;
    FileDialogSeen second;
    ModalAnswerer answers;
    // The answers are used in the order given, one for each time the dialog opens.
    answers.then(saveAs(pathIn(u"index"_s), &first)).then(saveAs(pathIn(u"index"_s), &second));

    click(m_form->Button2);
    // Changes the page between the saves, so the file read below can only match if the second save
    // replaced the first.
    click(m_form->Button1);
    click(m_form->Button2);

    QVERIFY(answers.allAnswered());
    QCOMPARE(first.offeredName, QString());
    // The file was written as index.html, but the name offered again is the bare one; offering the
    // full name would risk a doubled ending.
    QCOMPARE(second.offeredName, u"index"_s);
    QCOMPARE(second.offeredFolder, QDir(m_dir.path()).absolutePath());
    QCOMPARE(readBytes(pathIn(u"index.html"_s)),
             withByteOrderMark(InitialHead + u"<blockquote></blockquote>\r\n"_s + InitialTail));
    QCOMPARE(entriesOf(m_dir.path()), QStringList{u"index.html"_s});
    // The page is written, not kept.
    QCOMPARE(m_form->HTML->text(), QString());
}

// The rows turn on how the last character compares with the full stop, not on whether it is
// punctuation.
void TestForm1::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letter gets a full stop") << u"Stream write error"_s << u"Stream write error."_s;
    QTest::newRow("Cyrillic letter gets a full stop") << u"Ошибка"_s << u"Ошибка."_s;
    // The slash is U+002F, just after the full stop at U+002E, so it gets a stop although it is no
    // letter.
    QTest::newRow("slash comes after the stop") << u"a/"_s << u"a/."_s;
    QTest::newRow("full stop stays single") << u"Done."_s << u"Done."_s;
    // The exclamation mark is U+0021 and the space in the next row U+0020, both below U+002E, so
    // nothing is added.
    QTest::newRow("exclamation mark comes before the stop") << u"No!"_s << u"No!"_s;
    QTest::newRow("space comes before the stop") << u"a "_s << u"a "_s;
    // There is no last character to look at, so an empty message must come back empty and not as a
    // lone full stop.
    QTest::newRow("empty message") << QString() << QString();
}

void TestForm1::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);

    QCOMPARE(ErrorBoxText(message), expected);
}

// Creates the application object before the test object, so it is already there when initTestCase
// and init run.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
