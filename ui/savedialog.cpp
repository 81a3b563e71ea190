// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedialog.h"

#include "page.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's own file dialog: the name field, where one exists.
QLineEdit *nameField(QFileDialog &dialog)
{
    return dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
}

// The longest name most file systems take. Qt's dialog does nothing at all
// when Return is pressed on a longer one.
constexpr qsizetype NameMax = 255;

// Qt's own dialog reads a double quote in the typed name as the start of a
// list of quoted names: "a\"b" would save as "b"; it silently ignores a name
// longer than the file system takes; and on Windows it cuts a name at a NUL.
// A page has one name, and such a name is taken as typed: the save then
// says what the system thinks of it.
class PageNameDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // Qt's dialog disables its Save button while the name is too long:
    // this one keeps it enabled, so that Return and a click take the name.
    void acceptLongNames()
    {
        QLineEdit *field = nameField(*this);
        auto *buttons = findChild<QDialogButtonBox *>();
        if (!field || !buttons)
            return;
        connect(field, &QLineEdit::textChanged, this, [field, buttons] {
            if (!tooLong(field->text()))
                return;
            for (QAbstractButton *button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setEnabled(true);
            }
        });
    }

    // The full path confirmed.
    QString chosenPath() const
    {
        return m_typedPath.isEmpty() ? selectedFiles().value(0) : m_typedPath;
    }

    // The name as it stood in the name field when the user confirmed it,
    // before Qt's dialog made it a path (which turns a name that is not
    // UTF-8 into another).
    QString confirmedName() const { return m_confirmedName; }

    void accept() override
    {
        QLineEdit *field = nameField(*this);
        const QString typed = field ? field->text() : QString();
        m_confirmedName = typed;
        if (!typed.contains(u'"') && !typed.contains(QChar(0)) && !tooLong(typed))
            return QFileDialog::accept();
        const QString path = directory().absoluteFilePath(typed);
        if (QFileInfo(path).isDir()) { // as for any name: a folder is opened, not chosen
            setDirectory(path);
            field->clear();
            return;
        }
        m_typedPath = path;
        QDialog::accept();
    }

private:
    static bool tooLong(const QString &typed)
    {
        return QFileInfo(typed).fileName().size() > NameMax;
    }

    QString m_typedPath;
    QString m_confirmedName;
};

// The folder `path` is in, as the system finds it: a link to a folder and
// ".." after it lead where they lead, not where their names suggest.
QString folderOf(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.path()).canonicalFilePath();
    return folder.isEmpty() ? file.absolutePath() : folder;
}

bool sameFolder(const QString &chosen, const QString &offered)
{
    return QDir(folderOf(chosen)) == QDir(folderOf(offered));
}

// Whether `chosen` is the name `offered` as a dialog gives it back where the
// name is not UTF-8: each byte that is not (page::FileNameFromBytes) turned
// into U+FFFD. Which file it means cannot be told.
bool lookalike(const QString &chosen, const QString &offered)
{
    if (chosen.size() != offered.size() || chosen == offered)
        return false;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const bool escaped = offered[i].unicode() >= 0xDC80 && offered[i].unicode() <= 0xDCFF;
        if (chosen[i] != offered[i] && !(escaped && chosen[i] == QChar::ReplacementCharacter))
            return false;
    }
    return true;
}

// Offers the name confirmed last exactly as it was confirmed: in its folder
// when that exists, or else as the full path, so that Return targets the
// same file again (Qt would offer it relative to another folder).
void offerName(PageNameDialog &dialog, const QString &fileName)
{
    const QFileInfo last(fileName);
    if (last.dir().exists()) {
        dialog.setDirectory(folderOf(fileName));
        // A name that is not UTF-8 goes into the field as it is: selected in
        // the list, Qt's dialog would show the listed name, another.
        QLineEdit *field = nameField(dialog);
        if (field && page::FileNameBytes(last.fileName()) != last.fileName().toUtf8())
            field->setText(last.fileName());
        else
            dialog.selectFile(last.fileName());
    } else if (QLineEdit *field = nameField(dialog)) {
        field->setText(QDir::toNativeSeparators(fileName));
    } else {
        dialog.selectFile(fileName);
    }
}

} // namespace

SaveDialog::SaveDialog(QWidget *owner)
    : m_owner(owner)
{
    // Qt's file dialog keeps its history, folder and view in the user's
    // settings and reads them back in the next run. The program stores
    // nothing between runs, so those settings are sent where no file can be
    // made and nothing can be read back: below a device on Unix, and on
    // Windows (where they would go to the registry) to a name with a
    // character Windows does not allow.
#ifdef Q_OS_WIN
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, u"<none>"_s);
#else
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, u"/dev/null"_s);
#endif
}

bool SaveDialog::execute()
{
    PageNameDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.acceptLongNames();
    if (!m_fileName.isEmpty())
        offerName(dialog, m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return false;
    // The file offered, confirmed as it was, keeps the path it was offered
    // by, which names it byte for byte.
    const QString chosen = dialog.chosenPath();
    const QString offeredName = QFileInfo(m_fileName).fileName();
    const QString chosenName = QFileInfo(chosen).fileName();
    if (m_namesFile && sameFolder(chosen, m_fileName)) {
        if (dialog.confirmedName() == offeredName || chosenName == offeredName)
            return true;
        if (lookalike(chosenName, offeredName))
            throw page::NameChangedByDialog(chosen);
    }
    m_fileName = chosen;
    m_namesFile = false;
    return true;
}

void SaveDialog::offerFile(const QString &path)
{
    m_fileName = path;
    m_namesFile = true;
}
