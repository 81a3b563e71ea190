// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's text box and Qt's own plain text box side by side, the
// same things done to both, as bytes decode into them (a fuzzer's input,
// or a file it once found a fault with), and what a user meets compared
// after every one: the text, every break in its form, the caret and the
// anchor, the clipboard. Qt's box has no forms of breaks: a model beside it
// keeps them (BreakForms).

#include <QByteArray>
#include <QString>

namespace fuzz {

// Runs the actions `input` decodes into; an empty string where the boxes
// agreed all the way, else what parted them and where.
QString RunSideBySide(const QByteArray &input);

// What RunSideBySide did, one line an action, for reading a fault back.
QString DescribeInput(const QByteArray &input);

} // namespace fuzz
