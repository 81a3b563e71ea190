// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace textbox {

// What a screen reader is told of every text box: its text as it reads
// back, every offset in that text (a CR LF counts as two characters, the
// join between the pieces of a long line as none), and its changes in the
// same offsets (Qt's box reports them in positions of its document).
// Installed once, before the first box is shown.
void InstallAccessibility();

class TextBox;
// Where a change of the box's text is measured from, for a screen reader to
// be told what it removed: its length before an edit of the user's.
void MeasureChangesFrom(const TextBox *box, qsizetype length);

} // namespace textbox
