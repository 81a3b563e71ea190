// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Sends the left button's press or release, or a move, at `at` in
// `viewport`, with the buttons `held` as they are after it: what QTest's
// mouse functions do not do for a move with a button held (a drag).
inline void sendMouse(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, {});
    QApplication::sendEvent(viewport, &event);
}
