// Preloaded into a program under measurement: at the first expose of one of
// its windows it prints the nanoseconds since STARTUP_T0_NS (CLOCK_MONOTONIC,
// set by whoever started it) and its peak resident memory, then exits.

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long peakResidentKb()
{
    long long kb = -1;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1)
                break;
        std::fclose(status);
    }
    return kb;
}

class FirstExpose : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()
            && static_cast<QWindow *>(watched)->isExposed()) {
            const char *t0 = std::getenv("STARTUP_T0_NS");
            std::printf("%lld %lld\n", monotonicNs() - (t0 ? std::atoll(t0) : 0), peakResidentKb());
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

void watchForFirstExpose()
{
    QCoreApplication::instance()->installEventFilter(new FirstExpose);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstExpose)
