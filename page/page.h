// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page core, QtCore only: the text model (text.h), the markup of
// elements and paragraphs (markup.h), file names (filename.h), writing a
// page (writepage.h, which maps the save) and opening one (readpage.h).
// Errors are page::Error (error.h), carrying the message the user reads.

#include "error.h"
#include "filename.h"
#include "markup.h"
#include "readpage.h"
#include "text.h"
#include "writepage.h"
