// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include "framestyle.h"

#include <QPainter>

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void Panel::paintEvent(QPaintEvent *)
{
    // Lit from the top left: light there, the border colour bottom and right.
    QPainter painter(this);
    DrawFrame(&painter, rect(), palette().color(QPalette::Light), FrameColour(palette()));
}
