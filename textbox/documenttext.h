// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A text box's document as text: read between two positions, and filled
// from a text, each break in its form (breaks.h) and long lines in pieces
// (pieces.h).

#include "breaks.h"

#include <QString>
#include <QStringView>

class QTextDocument;

namespace textbox {

// The text between two positions of a document, each break as recorded
// (BoxForm as `boxForm`), soft ones as nothing.
QString TextBetween(const QTextDocument *document, int from, int to, BlockBreak boxForm);

// Appends `text` to a document being filled (undo off): Qt's own
// insertion, fastest, then each break recorded that is not `boxForm`,
// and long lines cut into pieces. An empty document is filled whole with
// one such edit.
void FillDocument(QTextDocument *document, const QString &text, BlockBreak boxForm);

// Where a part of `text` to be filled, from `from` and about `length`
// characters long, ends: after a line break (never between a CR and its
// LF), or within a line far longer than that.
qsizetype FillingEnd(QStringView text, qsizetype from, qsizetype length);

} // namespace textbox
