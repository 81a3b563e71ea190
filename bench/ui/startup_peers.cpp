// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a user sees it on a real X server: the time from starting a
// program to the first window it maps, for this program and for the editors
// a user might pick for the same job, medians of interleaved runs. Each
// program keeps one fresh home of its own across its runs, so that a first
// run's set-up weighs on no median. Needs DISPLAY (Xvfb, with no window
// manager: top-level windows are the root's children).
// Usage: startup_peers RUNS NAME=COMMAND... ; prints "NAME <ms>" lines and
// startup_vs_fastest_peer, the first program over the fastest of the others.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Program
{
    std::string name;
    std::vector<std::string> command;
    std::string home;
    std::vector<double> ms;
};

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Program parse(const std::string &argument)
{
    Program program;
    const auto equals = argument.find('=');
    program.name = argument.substr(0, equals);
    std::istringstream words(argument.substr(equals + 1));
    for (std::string word; words >> word;)
        program.command.push_back(word);
    char home[] = "/tmp/startup-peers-XXXXXX";
    program.home = mkdtemp(home) ? home : "/tmp";
    return program;
}

pid_t spawn(const Program &program)
{
    std::vector<std::string> env{
        "HOME=" + program.home, "XDG_CONFIG_HOME=" + program.home + "/config",
        "XDG_DATA_HOME=" + program.home + "/data", "XDG_CACHE_HOME=" + program.home + "/cache",
        "QT_QPA_PLATFORM=xcb"};
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0
            && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = program.command;
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Waits for a top-level window to be mapped; false after 30 seconds.
bool waitForMap(xcb_connection_t *x)
{
    const int fd = xcb_get_file_descriptor(x);
    const double deadline = nowMs() + 30000;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        const double left = deadline - nowMs();
        if (left <= 0)
            return false;
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, int(left));
    }
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS NAME=COMMAND...\n", argv[0]);
        return 2;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const int runs = std::max(3, std::atoi(argv[1]));
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i)
        programs.push_back(parse(argv[i]));
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const double start = nowMs();
            const pid_t pid = spawn(program);
            if (pid < 0 || !waitForMap(x)) {
                std::fprintf(stderr, "%s mapped no window\n", program.name.c_str());
                return 1;
            }
            program.ms.push_back(nowMs() - start);
            stop(pid);
            // Let the server forget the window before the next start.
            usleep(200000);
            while (xcb_generic_event_t *event = xcb_poll_for_event(x))
                std::free(event);
        }
    }

    double fastestPeer = 1e300;
    for (const Program &program : programs) {
        std::printf("%s %.0f ms to the first mapped window (median of %d)\n", program.name.c_str(),
                    median(program.ms), runs);
        if (&program != &programs.front())
            fastestPeer = std::min(fastestPeer, median(program.ms));
    }
    std::printf("startup_vs_fastest_peer %.2f (target <= 0.5)\n",
                median(programs.front().ms) / fastestPeer);
    xcb_disconnect(x);
    return 0;
}
