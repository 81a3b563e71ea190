#pragma once

#include <QStringList>

#include <cstdio>
#include <optional>

// The command line, read before any window exists (so it works without a
// display): --help and --version print to `out` and end the program with 0;
// any other argument is refused on `err` with status 2. Without arguments
// the program goes on: nullopt.
std::optional<int> HandleCommandLine(const QStringList &arguments, std::FILE *out = stdout,
                                     std::FILE *err = stderr);
