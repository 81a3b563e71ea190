// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names of page files: the one a save is given, made absolute, and held
// faithfully whatever their bytes.

#include "error.h"

#include <QByteArray>
#include <QString>

namespace page {

// The name chosen by the user with ".html" appended, always.
QString PageFileName(const QString &chosen);

// `fileName` made absolute against the working folder: the path messages
// name and files are opened by. ".." is left to the system, which on Linux
// takes it after following links (a/link/.. is where the link leads, not a),
// and on Windows takes it by name, as does this function there. Empty where
// the working folder is gone or cannot be named; `reason` then says why.
QString AbsolutePageName(const QString &fileName, QString *reason = nullptr);

// A file name as Linux holds it, bytes that need not be UTF-8, as a QString
// that gives the same bytes back: each byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC00 plus the byte, which no UTF-8 text
// decodes to. (Qt's own conversion turns such bytes into U+FFFD, which
// names another file.)
QString FileNameFromBytes(const QByteArray &bytes);
QByteArray FileNameBytes(const QString &name);

// The save dialog gave back a name that is not UTF-8 changed, so which file
// it means cannot be told: "Cannot create file", as WritePage words it.
// (Its words are made in messages.cpp, with the core's others.)
Error NameChangedByDialog(const QString &absolutePath);

} // namespace page
