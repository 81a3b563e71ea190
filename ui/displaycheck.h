// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <memory>

// The application, made as Qt makes it, but where Qt finds no display to
// show a window on (no graphical session, or one it cannot reach) it would
// abort with English words and a core dump: instead the program says so in
// one Russian line and ends with status 1. Qt's own messages while it looks
// for a display are held back, and passed on once it has found one.
std::unique_ptr<QApplication> ApplicationOnADisplay(int &argc, char **argv);
