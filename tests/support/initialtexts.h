// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The head and tail a new page starts with, written out in full so that the
// tests do not derive them from the code under test.
inline const QString InitialHead = QStringLiteral(
    "<!DOCTYPE html>\r\n"
    "<html lang=\"ru\">\r\n"
    "<head>\r\n"
    "    <meta charset=\"UTF-8\">\r\n"
    "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
    "    <title>Пустая страница</title>\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "\r\n");
inline const QString InitialTail = QStringLiteral("</body>\r\n</html>\r\n");
