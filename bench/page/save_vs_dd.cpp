// SPDX-License-Identifier: GPL-3.0-or-later
// How long WritePage takes for a 64 MB page against dd writing as many bytes
// to the same folder and syncing them to disk, as WritePage does. Medians of
// interleaved runs; prints "save_vs_dd <ratio>".

#include "page.h"
#include "samplepage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <spawn.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Compares WritePage with an external dd process by wall-clock time. A run of the loop in main
// saves the page first, then has dd write as many bytes as the saved file holds, so the order of
// the two calls matters. A failed dd comes back as -1 and ends the program with status 1 before
// any ratio is printed.
extern char **environ;

using namespace Qt::Literals::StringLiterals;

namespace {

// Odd, so the median is a real middle value: 11 / 2 gives index 5, with five values on either
// side.
constexpr int Runs = 11;

// Sorts its own copy, leaving the caller's run order alone. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsOfWritePage(const QString &fileName, const QString &page)
{
    // Removed before the timer starts, so a run creates its file anew and the deletion is not
    // timed.
    QFile::remove(fileName);
    QElapsedTimer timer;
    timer.start();
    page::WritePage(fileName, page);
    return timer.nsecsElapsed() / 1e9;
}

double secondsOfDd(const QString &fileName, qint64 bytes)
{
    QFile::remove(fileName);
    std::vector<std::string> args{"dd",
                                  "if=/dev/zero",
                                  "of=" + fileName.toStdString(),
                                  "bs=1M",
                                  "count=" + std::to_string(bytes),
                                  "iflag=count_bytes",
                                  "conv=fsync",
                                  "status=none"};
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn. The closing null marks the end of the list.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // The timer is already running, so starting the process counts towards dd's time.
    if (posix_spawnp(&pid, "dd", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main()
{
    const QTemporaryDir dir(QDir::current().filePath(u"bench-XXXXXX"_s));
    const QString page = sampleBody(64 << 20);
    const QString saved = dir.filePath(u"page.html"_s);
    const QString copied = dir.filePath(u"dd.out"_s);

    std::vector<double> save;
    std::vector<double> dd;
    for (int run = 0; run < Runs; ++run) {
        save.push_back(secondsOfWritePage(saved, page));
        dd.push_back(secondsOfDd(copied, QFileInfo(saved).size()));
    }
    // One negative time is enough to show that a run failed.
    if (*std::min_element(dd.begin(), dd.end()) < 0) {
        std::fprintf(stderr, "dd failed\n");
        return 1;
    }
    std::printf("WritePage of %lld bytes: median %.3f s; dd conv=fsync: median %.3f s\n",
                QFileInfo(saved).size(), median(save), median(dd));
    std::printf("save_vs_dd %.2f (target <= 1.5)\n", median(save) / median(dd));
    return 0;
}
