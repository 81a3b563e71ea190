// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QIcon;

// The application's icon, in the sizes a window draws it at.
QIcon ApplicationIcon();
