// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page.h"

#include <QString>

// The message `action` fails with, or a null string when it succeeds. The
// exception's what() must say the same, for whoever logs it.
template <typename Action>
QString failureIn(Action action)
{
    try {
        action();
        return QString();
    } catch (const page::Error &e) {
        return QString::fromUtf8(e.what()) == e.message() ? e.message()
                                                          : QStringLiteral("what() differs");
    }
}

// The message WritePage fails with, or a null string when it succeeds.
inline QString failureOf(const QString &fileName, const QString &text)
{
    return failureIn([&] { page::WritePage(fileName, text); });
}

// The message ReadPage fails with, or a null string when it succeeds.
inline QString failureToOpen(const QString &fileName)
{
    return failureIn([&] { page::ReadPage(fileName); });
}
