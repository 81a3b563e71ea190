// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The element kind box, as Windows' drop-down combo box behaves: an editable
// field over a list that opens with the Down arrow and not with F4. Typing
// with the list closed leaves no entry selected, whatever the text, and
// Return or leaving the field selects none either; opening the list selects
// the first entry that starts with the typed text, ignoring case. Nothing
// typed is ever added to the list. A chosen entry shows whole, from its
// start, and the list shows every entry whole. The field shows its
// selection only while it has the focus.
class KindBox : public QComboBox
{
public:
    explicit KindBox(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void forgetChoice();
};
