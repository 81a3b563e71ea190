#pragma once

#include "page.h"

#include <QString>

// The message WritePage fails with, or a null string when it succeeds. The
// exception's what() must say the same, for whoever logs it.
inline QString failureOf(const QString &fileName, const QString &text)
{
    try {
        page::WritePage(fileName, text);
        return QString();
    } catch (const page::Error &e) {
        return QString::fromUtf8(e.what()) == e.message() ? e.message() : QStringLiteral("what() differs");
    }
}
