// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TextBox;
class QAccessibleInterface;

// What a screen reader is told of a text box: its text as the page saves
// it, every offset in that text (a CR LF counts as two characters, the join
// between the pieces of a long line as none), and its changes in the same
// offsets.
QAccessibleInterface *TextBoxAccessible(TextBox *box);

// Puts the changes Qt's box reports (in positions of its document) into
// offsets of the text, for every text box. Installed once.
void InstallTextBoxChanges();
