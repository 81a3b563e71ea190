// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes the texts Qt draws itself (the file dialog, the buttons of the error
// box) Russian, like the window, whatever the system's language, where Qt's
// translations are installed. Call once, after the application object exists.
void InstallRussianQtTexts();
