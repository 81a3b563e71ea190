#pragma once

#include <QLineEdit>

// A whole-number box: digits and one leading minus only (anything else is
// refused with a beep), Up/Down step by 1 and Page Up/Page Down by 10, within
// ±2147483647. The value follows the text on every change; an empty text, or
// a lone minus, is 0.
class NumberBox : public QLineEdit
{
public:
    static constexpr int Bound = 2147483647;

    explicit NumberBox(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void stepBy(int delta);

    int m_value = 0;
};
