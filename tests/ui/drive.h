#pragma once

#include "modal.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Answers to the dialogs the window opens, for ModalAnswerer.

struct FileDialogSeen
{
    QString offeredName;
    QString offeredFolder;
};

struct ErrorBoxSeen
{
    QString text;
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
            *seen = {edit->text(), dialog->directory().absolutePath()};
        edit->setText(path);
        QTest::mouseClick(acceptButton(dialog), Qt::LeftButton);
    };
}

inline ModalAnswerer::Answer cancelDialog(FileDialogSeen *seen = nullptr)
{
    return [seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog && seen)
            *seen = {fileNameEdit(dialog)->text(), dialog->directory().absolutePath()};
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
        *seen = {box->text(), box->windowTitle(), box->icon(), box->buttons().size(), true};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
}
