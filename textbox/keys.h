// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a key does in Qt's own box, for the text box to take over where a
// join between pieces would make Qt's handling wrong.

class QKeyEvent;

namespace textbox {

// Whether `event` would remove or replace the selection.
bool EditsSelection(const QKeyEvent *event);

// Whether `event` would change the text (a read-only box ignores it).
bool ChangesText(const QKeyEvent *event);

// Whether `event` would only take text out: Backspace, Delete, a cut, a
// word's or a line's deletion.
bool OnlyRemoves(const QKeyEvent *event);

// Backspace as Qt's box takes it, with or without Shift.
bool IsBackspace(const QKeyEvent *event);
// Whether `event` types text.
bool TypesText(const QKeyEvent *event);

// Whether `event` moves the caret by a character.
bool IsCharacterMove(const QKeyEvent *event);

// Whether `event` moves the caret by a row (Up or Down).
bool IsRowMove(const QKeyEvent *event);

// Whether `event` moves the caret by a page.
bool IsPageMove(const QKeyEvent *event);

// Whether `event` leaves the caret alone: it neither moves it nor changes
// the text (a modifier pressed by itself, Ctrl+Up and Ctrl+Down, which
// scroll the view, a copy).
bool LeavesCaret(const QKeyEvent *event);

} // namespace textbox
