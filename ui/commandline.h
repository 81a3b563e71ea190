// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// What the command line asks for.
struct CommandLine
{
    // Set where the program ends at once with this status: after --help or
    // --version, or for arguments it does not take.
    std::optional<int> exitStatus;
    // The page to open, if one is named.
    QString pageFile;
};

// Reads the command line before any window exists (so that it works without
// a display): --help and --version print to `out`, anything not understood
// is refused on `err` with status 2, and a failure to write `out` gives
// status 1. Speaks Russian under a Russian locale, English otherwise.
CommandLine HandleCommandLine(const QStringList &arguments, std::FILE *out = stdout,
                              std::FILE *err = stderr);

// The program's arguments as the system gave them, the program's name first
// (commandline_unix.cpp, commandline_win.cpp). On Linux a name that is not
// UTF-8 keeps its bytes (page::FileNameFromBytes).
QStringList ProgramArguments(int argc, char *argv[]);

// The file a file: URI names on this computer (file:///path, or with the
// host "localhost"), which file managers and browsers pass; nullopt for a
// URI of another host, or none that names a path.
std::optional<QString> LocalFileOf(const QString &uri);
