// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader is told about the window's own controls, where Qt's
// defaults would mislead it: the window is a frame and its panels are
// panels (not "filler" and "frame"), and the kind box is named by its
// purpose, not by its current text. Installed once, by the first window.
void InstallAccessibility();
