// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The standard save dialog: no filter, no default suffix, no question before
// replacing a file. It opens with the name confirmed last time (empty at
// first) and remembers the name the user confirms. After a page is opened it
// offers that file's own name, and confirming it unchanged names that very
// file, whatever its ending.
class SaveDialog
{
public:
    explicit SaveDialog(QWidget *owner);

    // Runs the dialog modally; true when the user confirmed a name. Throws
    // page::Error where the dialog gave back the offered page's name
    // changed, so that the file it means cannot be told.
    bool execute();
    // The full path confirmed last.
    QString fileName() const { return m_fileName; }
    // Whether that is the name of a file itself (the opened page's, offered
    // and confirmed as it was), not a name the page's file is named after.
    bool namesFileItself() const { return m_namesFile; }
    // The next dialog offers this file's own name, in its folder.
    void offerFile(const QString &path);

private:
    QWidget *m_owner;
    QString m_fileName;
    bool m_namesFile = false;
};
