#pragma once

#include <QComboBox>

// An editable combo box whose list opens with the Down arrow and not with F4,
// and where Return never adds the typed text to the list.
class KindBox : public QComboBox
{
public:
    explicit KindBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
