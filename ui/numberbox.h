// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

// A whole-number box: digits and one leading minus only (anything else is
// refused with a beep), Up/Down step by 1 and Page Up/Page Down by 10, within
// ±2147483647; no spin buttons, and the mouse wheel changes nothing. The
// value follows the text on every change; an empty text, or a lone minus,
// is 0. A spin box as a screen reader sees it: its value, its bounds.
class NumberBox : public QAbstractSpinBox
{
    Q_OBJECT
    // Read by the screen reader's view of a spin box.
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
    Q_PROPERTY(int stepSize READ stepSize CONSTANT)

public:
    static constexpr int Bound = 2147483647;

    explicit NumberBox(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void setText(const QString &text);

    int minimum() const { return -Bound; }
    int maximum() const { return Bound; }
    int stepSize() const { return 1; }

    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void takeValueFrom(const QString &text);

    int m_value = 0;
};
