#pragma once

#include <QComboBox>

// An editable combo box whose list opens with the Down arrow and not with F4,
// where Return never adds the typed text to the list, whose list shows every
// entry whole, and whose field shows a chosen entry from its start.
class KindBox : public QComboBox
{
public:
    explicit KindBox(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
