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
    const QRectF box(rect());
    const QColor light = palette().color(QPalette::Light), dark = FrameColour(palette());
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), 1), light);
    painter.fillRect(QRectF(box.left(), box.top(), 1, box.height()), light);
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), dark);
    painter.fillRect(QRectF(box.right() - 1, box.top(), 1, box.height()), dark);
}
