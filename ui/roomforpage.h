// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// Asks the system, before the first box changes, for the memory the boxes
// will take to hold `text`, and gives it back: Qt's boxes do not survive
// memory running out halfway through. Throws std::bad_alloc where it is
// not there.
void EnsureRoomForPage(QStringView text);
