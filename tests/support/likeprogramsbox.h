// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textbox.h"

#include <QPlainTextEdit>
#include <QTextDocument>

// Qt's own plain text box set up to show a text as the program's box shows
// it: the same font, frame and margin, wrapped at word boundaries or
// anywhere, without scroll bars.
inline void LikeProgramsBox(QPlainTextEdit &qts, const textbox::TextBox &program)
{
    qts.setFrameShape(program.frameShape());
    qts.document()->setDocumentMargin(program.document()->documentMargin());
    qts.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qts.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    qts.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    qts.setFont(program.font());
}
