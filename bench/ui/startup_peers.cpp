// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a user sees it on a real X server: the time from starting a
// program to the first window it maps, for this program and for the editors
// a user might pick for the same job, medians of interleaved runs. Each
// program keeps one fresh home of its own across its runs, so that a first
// run's set-up weighs on no median. Needs DISPLAY (Xvfb, with no window
// manager: top-level windows are the root's children).
// Usage: startup_peers RUNS NAME=COMMAND... ; prints "NAME <ms>" lines and
// startup_vs_fastest_peer, the first program over the fastest of the others.
//
// With --open FILE LABEL before the programs, each is started with FILE and
// timed to the first frame that shows the file's text: the first in which
// the middle of its window holds 80% of the dark (text) pixels it holds
// once settled (nothing but a caret changing there for 1.5 s). Prints
// open_vs_fastest_peer (LABEL) instead.

#include <xcb/xcb.h>

#include <cmath>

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

// Waits for a top-level window to be mapped: the window, or 0 after 30
// seconds.
xcb_window_t waitForMap(xcb_connection_t *x)
{
    const int fd = xcb_get_file_descriptor(x);
    const double deadline = nowMs() + 30000;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            xcb_window_t mapped = 0;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            std::free(event);
            if (mapped)
                return mapped;
        }
        const double left = deadline - nowMs();
        if (left <= 0)
            return 0;
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, int(left));
    }
}

// The dark pixels (text on a light background) in the middle half of
// `window`; -1 where it cannot be read (not mapped, or gone) or is not
// painted yet (the server shows the black root through a window not
// painted: an editor's page is mostly light).
long darkPixels(xcb_connection_t *x, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (!geometry)
        return -1;
    const int width = geometry->width / 2;
    const int height = geometry->height / 2;
    std::free(geometry);
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        x,
        xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(width / 2), int16_t(height / 2),
                      uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!image)
        return -1;
    const uint8_t *pixel = xcb_get_image_data(image);
    const int bytes = xcb_get_image_data_length(image);
    long dark = 0;
    long light = 0;
    for (int i = 0; i + 3 < bytes; i += 4) { // BGRX
        const int luminance = (pixel[i] * 114 + pixel[i + 1] * 587 + pixel[i + 2] * 299) / 1000;
        dark += luminance < 96;
        light += luminance > 160;
    }
    std::free(image);
    return light * 10 < long(width) * height * 3 ? -1 : dark;
}

// From `start` to the first frame of `window` that shows the text it
// settles on; -1 where it does not settle within 60 seconds.
double msToSettledText(xcb_connection_t *x, xcb_window_t window, double start)
{
    struct Sample
    {
        double ms;
        long dark;
    };
    std::vector<Sample> samples;
    double changed = nowMs();
    const double deadline = changed + 60000;
    for (double now = changed; now - changed < 1500; now = nowMs()) {
        if (now > deadline)
            return -1;
        // A window mapped later (after a splash screen) is the one to watch.
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                changed = now;
            }
            std::free(event);
        }
        const long dark = darkPixels(x, window);
        // A blinking caret is a few hundred pixels.
        if (!samples.empty() && std::labs(dark - samples.back().dark) > 400)
            changed = now;
        samples.push_back({now - start, dark});
        usleep(2000);
    }
    const long settled = samples.back().dark;
    for (const Sample &sample : samples) {
        if (sample.dark >= 0 && sample.dark >= settled * 8 / 10)
            return sample.ms;
    }
    return samples.back().ms;
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string file;
    std::string label;
    if (args.size() > 3 && args[1] == "--open") {
        file = args[2];
        label = args[3];
        args.erase(args.begin() + 1, args.begin() + 4);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s RUNS [--open FILE LABEL] NAME=COMMAND...\n", argv[0]);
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

    const int runs = std::max(3, std::atoi(args[0].c_str()));
    std::vector<Program> programs;
    for (std::size_t i = 1; i < args.size(); ++i) {
        programs.push_back(parse(args[i]));
        if (!file.empty())
            programs.back().command.push_back(file);
    }
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const double start = nowMs();
            const pid_t pid = spawn(program);
            if (pid < 0) {
                std::fprintf(stderr, "%s could not be started\n", program.name.c_str());
                return 1;
            }
            // An editor may hang over a file before it maps a window: it
            // counts as never done.
            const xcb_window_t window = waitForMap(x);
            if (!window)
                program.ms.push_back(-1);
            else
                program.ms.push_back(file.empty() ? nowMs() - start
                                                  : msToSettledText(x, window, start));
            stop(pid);
            // Let the server forget the window before the next start.
            usleep(200000);
            while (xcb_generic_event_t *event = xcb_poll_for_event(x))
                std::free(event);
        }
    }

    const char *what = file.empty() ? "to the first mapped window" : "to the file's text shown";
    std::vector<double> medians;
    for (const Program &program : programs) {
        // Never done: no window within 30 s, or none that settled in 60.
        std::vector<double> ms = program.ms;
        for (double &m : ms)
            m = m < 0 ? 1e300 : m;
        medians.push_back(median(ms));
        if (medians.back() < 1e300)
            std::printf("%s %.0f ms %s (median of %d)\n", program.name.c_str(), medians.back(),
                        what, runs);
        else
            std::printf("%s never %s (median of %d)\n", program.name.c_str(), what, runs);
    }
    const double ratio = medians.front() / *std::min_element(medians.begin() + 1, medians.end());
    if (file.empty())
        std::printf("startup_vs_fastest_peer %.2f (target <= 0.4)\n", ratio);
    else
        std::printf("open_vs_fastest_peer (%s) %.2f (target <= 0.5)\n", label.c_str(), ratio);
    xcb_disconnect(x);
    return 0;
}
