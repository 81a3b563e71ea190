// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup.h"

#include <QComboBox>

class QAccessibleInterface;

// The element kind box: one entry for each page::ElementKind, in its order,
// behaving as Windows' drop-down combo box does: an editable field over a
// list that opens with the Down arrow and not with F4. Typing with the list
// closed leaves no entry selected, whatever the text, and Return or leaving
// the field selects none either; opening the list selects the first entry
// that starts with the typed text, ignoring case. Nothing typed is ever
// added to the list. A chosen entry shows whole, from its start, and the
// list shows every entry whole. The field shows its selection only while it
// has the focus.
class KindBox : public QComboBox
{
public:
    explicit KindBox(QWidget *parent = nullptr);

    // The kind of the chosen entry; NoKind where none is chosen.
    page::ElementKind kind() const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void forgetChoice();
};

// What a screen reader is told of the box: Qt's editable combo box, but
// named by its accessible name, not by its current text.
QAccessibleInterface *KindBoxAccessible(KindBox *box);
