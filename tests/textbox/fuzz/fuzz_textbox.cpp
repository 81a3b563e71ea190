// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer's entry: each input, decoded into a start text and what a user
// does, done to the program's box and to Qt's side by side. A crash, or the
// two parting, is a finding.
#include "sidebyside.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the fuzzer, and is never destroyed: at exit, Qt's own
    // globals are gone before a static's destructor would run.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString failure = fuzz::RunSideBySide(input);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "The boxes parted %s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
