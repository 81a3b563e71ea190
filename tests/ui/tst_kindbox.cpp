// SPDX-License-Identifier: GPL-3.0-or-later
// The kind box: its keys, as a Windows combo box takes them, alone; then, in
// the window, what its field shows of a choice and of the focus.

#include "drive.h"
#include "kindbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Sends key presses to an editable combo box and checks its list, its index and its edit field.
// Two tests build a KindBox of their own; the others use the window's box, ТИП1, through m_form.
// Qt Test calls init before and cleanup after every test function and every data row, so each
// starts with a new window and no choice left over from the last. A function ending in _data
// supplies the rows that its namesake fetches.
class TestKindBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void kindBox_downOpensTheList_F4DoesNot();
    void kindBox_returnAddsNoEntry();
    void kindList_choiceShowsItsStart_data();
    void kindList_choiceShowsItsStart();
    void kindList_showsEveryEntryWhole();
    void kindField_showsNoSelectionWithoutTheFocus_data();
    void kindField_showsNoSelectionWithoutTheFocus();

private:
    std::unique_ptr<TForm1> m_form;
};

void TestKindBox::initTestCase()
{
    // The window's file dialog keeps its history in the user's settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestKindBox::init()
{
    m_form = shownWindow();
    QVERIFY(m_form);
}

void TestKindBox::cleanup()
{
    m_form.reset();
}

void TestKindBox::kindBox_downOpensTheList_F4DoesNot()
{
    KindBox box;
    // With no entry current, a key that picked one instead of opening the list would move the
    // index off -1 and fail the comparisons below.
    box.setCurrentIndex(-1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::keyClick(&box, Qt::Key_F4);
    QVERIFY(!box.view()->isVisible());
    QCOMPARE(box.currentIndex(), -1);

    QTest::keyClick(&box, Qt::Key_Down);
    QTRY_VERIFY(box.view()->isVisible());
    QCOMPARE(box.currentIndex(), -1);
    box.hidePopup();
}

void TestKindBox::kindBox_returnAddsNoEntry()
{
    KindBox box;

    box.setEditText(u"new"_s);
    QTest::keyClick(&box, Qt::Key_Return);

    // An editable QComboBox by default inserts the typed text as a new entry on Return, which
    // would make the count one higher.
    QCOMPARE(box.count(), page::ElementKindCount);
}

void TestKindBox::kindList_choiceShowsItsStart_data()
{
    QTest::addColumn<int>("index");

    QTest::newRow("Маленький заголовок") << 5;
    QTest::newRow("Очень маленький заголовок") << 6;
    QTest::newRow("Цитата") << 0;
}

void TestKindBox::kindList_choiceShowsItsStart()
{
    QFETCH(int, index);

    chooseKind(*m_form, index);

    QLineEdit *field = m_form->ТИП1->lineEdit();
    QCOMPARE(field->text(), m_form->ТИП1->itemText(index));
    // The caret at the start is drawn at the left margin only when the field
    // is not scrolled: the start of the entry is in view.
    QCOMPARE(field->cursorPosition(), 0);
    // The rectangle is in the field's own coordinates, so left() is the distance from the field's
    // left side.
    const int caretX = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    QVERIFY2(caretX < 8, qPrintable(QString::number(caretX)));
    QCOMPARE(field->selectedText(), field->text());
}

void TestKindBox::kindList_showsEveryEntryWhole()
{
    QTest::keyClick(m_form->ТИП1, Qt::Key_Down);
    QAbstractItemView *list = m_form->ТИП1->view();
    QTRY_VERIFY(list->isVisible());

    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex entry = list->model()->index(row, 0);
        // The width an entry asks for has to fit the visible part of the list; the message names
        // the entry that does not.
        QVERIFY2(list->sizeHintForIndex(entry).width() <= list->viewport()->width(),
                 qPrintable(entry.data().toString()));
    }
    QTest::keyClick(list, Qt::Key_Escape);
}

void TestKindBox::kindField_showsNoSelectionWithoutTheFocus_data()
{
    QTest::addColumn<int>("chosen"); // -1: none, as at start

    QTest::newRow("as it starts, tabbed through") << -1;
    QTest::newRow("a kind chosen") << 3;
}

void TestKindBox::kindField_showsNoSelectionWithoutTheFocus()
{
    QFETCH(int, chosen);
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Текст1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_form->Текст1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->ТИП1);
    if (chosen >= 0)
        chooseKind(*m_form, chosen);
    // Without a selection here, the check after the second Tab would pass and prove nothing. In
    // the -1 row this also needs the field to hold text while no entry is current.
    QVERIFY(m_form->ТИП1->lineEdit()->hasSelectedText());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    QCOMPARE(QApplication::focusWidget(), m_form->Button1);
    QVERIFY(!m_form->ТИП1->lineEdit()->hasSelectedText());
    // Leaving the field must not pick an entry: -1 stays -1, and 3 stays 3.
    QCOMPARE(m_form->ТИП1->currentIndex(), chosen);
}

QTEST_MAIN(TestKindBox)
#include "tst_kindbox.moc"
