#pragma once

#include <QString>

class QWidget;

// The standard save dialog: no filter, no default suffix, no question before
// replacing a file. It opens with the name confirmed last time (empty at
// first) and remembers the name the user confirms.
class SaveDialog
{
public:
    explicit SaveDialog(QWidget *owner);

    // Runs the dialog modally; true when the user confirmed a name.
    bool execute();
    // The full path confirmed last.
    QString fileName() const { return m_fileName; }
    // The full path the next dialog offers, as if confirmed last.
    void setFileName(const QString &fileName) { m_fileName = fileName; }

private:
    QWidget *m_owner;
    QString m_fileName;
};
