// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program against the floor, a Qt window showing one label:
// process start to the end of the first complete frame, and peak memory by
// then, medians of interleaved runs. Usage: startup_compare PROBE.so PROGRAM
// FLOOR [RUNS]

#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Runs two programs in turn, each with the probe preloaded and its standard output on a pipe, and
// compares what they report. start() makes one run and turns the reply into a Sample; main()
// gathers the samples and prints medians and ratios. The start time reaches the child through its
// environment, so both ends must read the same clock. A run without a full reply keeps its
// negative time, which ends the comparison.
extern char **environ;

namespace {

struct Sample
{
    double ms = -1;
    double peakMb = -1;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

Sample start(const std::string &probe, const std::string &program)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    std::vector<std::string> env{"LD_PRELOAD=" + probe, "QT_QPA_PLATFORM=offscreen"};
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    // Stamped after the inherited entries are copied, so that the copying does not count as
    // start-up.
    env.push_back("STARTUP_T0_NS=" + std::to_string(monotonicNs()));
    std::vector<char *> envp;
    // envp points into the strings of env, so env must not grow from here on: a reallocation could
    // move them.
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char *argv[] = {path.data(), nullptr};

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this end stays open here, the read below would never meet the end of the pipe if the
    // child exits without a reply.
    close(out[1]);
    Sample sample;
    if (spawned == 0) {
        FILE *reply = fdopen(out[0], "r");
        long long ns = 0;
        long long kb = 0;
        // Both numbers or no sample: 250000000 ns and 51200 kB become 250 ms and 50 MB.
        if (std::fscanf(reply, "%lld %lld", &ns, &kb) == 2)
            sample = {ns / 1e6, kb / 1024.0};
        std::fclose(reply);
        waitpid(pid, nullptr, 0);
    } else {
        close(out[0]);
    }
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Index 5 of 11 values; for an even count, the upper of the two middle ones. The list must not
    // be empty.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PROBE.so PROGRAM FLOOR [RUNS]\n", argv[0]);
        return 2;
    }
    // Text that atoi reads as 0 gives 5 runs, as does any smaller count.
    const int runs = argc > 4 ? std::max(5, std::atoi(argv[4])) : 11;
    std::vector<double> programMs, floorMs, programMb, floorMb;
    for (int run = 0; run < runs; ++run) {
        const Sample program = start(argv[1], argv[2]);
        const Sample floor = start(argv[1], argv[3]);
        if (program.ms < 0 || floor.ms < 0) {
            std::fprintf(stderr, "a start-up was not measured\n");
            return 1;
        }
        programMs.push_back(program.ms);
        floorMs.push_back(floor.ms);
        programMb.push_back(program.peakMb);
        floorMb.push_back(floor.peakMb);
    }
    std::printf("start-up to the first frame, medians of %d: program %.1f ms, %.1f MB; floor %.1f "
                "ms, %.1f MB\n",
                runs, median(programMs), median(programMb), median(floorMs), median(floorMb));
    std::printf("startup_vs_floor %.2f (target <= 1.2)\n", median(programMs) / median(floorMs));
    std::printf("rss_vs_floor %.2f (target <= 1.3)\n", median(programMb) / median(floorMb));
    return 0;
}
