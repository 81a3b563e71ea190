// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Unit1.h"
#include "kindbox.h"
#include "modal.h"
#include "numberbox.h"
#include "page.h"
#include "pagetextbox.h"
#include "shownbox.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QStringList>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

// Helpers that drive the window: answers to the dialogs it opens, for
// ModalAnswerer, and a look at every text it holds.

// A text box as the window shows the body, holding `text`, its new breaks
// of the form `lineBreak`, focused; null if it never showed.
inline std::unique_ptr<PageTextBox> shownBodyBox(const QString &text,
                                                 QStringView lineBreak = page::LineBreak)
{
    return shownBox<PageTextBox>(text, lineBreak);
}

// A new window, shown as the user sees it at start; null if it never showed.
inline std::unique_ptr<TForm1> shownWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// Every text the window holds, to show that a failed command changed none.
inline QStringList textsOf(const TForm1 &form)
{
    return {form.HTML1->text(),       form.HTML2->text(), form.HTML3->text(),
            form.Текст1->text(),      form.АБЗАЦ->text(), form.ТИП1->currentText(),
            form.РазмерШрифта->text()};
}

// Chooses the entry at `index` of the kind list as the user does: Down
// opens the list, a click picks the entry.
inline void chooseKind(TForm1 &form, int index)
{
    QTest::keyClick(form.ТИП1, Qt::Key_Down);
    QAbstractItemView *list = form.ТИП1->view();
    QTRY_VERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(index, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(form.ТИП1->currentIndex(), index);
}

struct FileDialogSeen
{
    QString offeredName;
    QString offeredFolder;
    bool shown = false;
};

struct ErrorBoxSeen
{
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton *>::size_type buttons = 0;
    bool shown = false;
};

inline QLineEdit *fileNameEdit(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

inline QAbstractButton *acceptButton(QFileDialog *dialog)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
    }
    return nullptr;
}

// Confirms what the save dialog offers by Return in its name field, noting
// what it offered.
inline ModalAnswerer::Answer acceptOffered(FileDialogSeen *seen)
{
    return [seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QLineEdit *edit = dialog ? fileNameEdit(dialog) : nullptr;
        if (!edit) {
            modal->close();
            return;
        }
        *seen = {edit->text(), dialog->directory().absolutePath(), true};
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// Types `path` into the save dialog's name field and clicks its accept
// button, noting what the dialog offered first.
inline ModalAnswerer::Answer saveAs(const QString &path, FileDialogSeen *seen = nullptr)
{
    return [path, seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QLineEdit *edit = dialog ? fileNameEdit(dialog) : nullptr;
        if (!edit) {
            modal->close();
            return;
        }
        if (seen)
            *seen = {edit->text(), dialog->directory().absolutePath(), true};
        edit->setText(path);
        QTest::mouseClick(acceptButton(dialog), Qt::LeftButton);
    };
}

inline ModalAnswerer::Answer cancelDialog(FileDialogSeen *seen = nullptr)
{
    return [seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog && seen)
            *seen = {fileNameEdit(dialog)->text(), dialog->directory().absolutePath(), true};
        QTest::keyClick(modal, Qt::Key_Escape);
    };
}

// Reads the error box and clicks its OK button.
inline ModalAnswerer::Answer readErrorBox(ErrorBoxSeen *seen)
{
    return [seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        *seen = {box->text(),           label ? label->textFormat() : Qt::AutoText,
                 box->windowTitle(),    box->icon(),
                 box->buttons().size(), true};
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->close(); // a question, not an error box
    };
}

struct SaveSeen
{
    FileDialogSeen dialog;
    ErrorBoxSeen error; // a question before replacing a file would show here too
};

// Clicks the save button, answers the dialog with `path`, and reads the error
// box if one appears. Whoever calls it checks that the dialog was shown.
inline SaveSeen saveThroughWindow(TForm1 &form, const QString &path)
{
    SaveSeen seen;
    ModalAnswerer answers;
    answers.then(saveAs(path, &seen.dialog)).then(readErrorBox(&seen.error));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    return seen;
}
