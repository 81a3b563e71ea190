// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

// One of the window's two panels: a raised one-pixel bevel, no caption, and
// a background of its own, so that where the panels overlap the later one
// hides the earlier. The bevel's dark side is the controls' border colour:
// where the panels meet, it is the border of the boxes behind.
class Panel : public QFrame
{
public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
