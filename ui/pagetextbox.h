// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textbox.h"

// A text box as the window shows it: with the border every control of the
// window has, and taking lines as the page adds them.
class PageTextBox : public textbox::TextBox
{
    Q_OBJECT

public:
    explicit PageTextBox(QWidget *parent = nullptr);

    // Appends `line` as the page adds a line (page::LineAddition), as one
    // undoable step, and leaves the caret after it.
    void addLine(const QString &line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static constexpr int BorderWidth = 1;
};
