// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a Qt Widgets program under measurement: at the end of its
// first complete frame (every visible widget painted once, and the window
// flushed to the screen) it prints the nanoseconds since STARTUP_T0_NS
// (CLOCK_MONOTONIC, set by whoever started it) and its peak resident memory,
// then exits.

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>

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

class FirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_painted.insert(static_cast<QWidget *>(watched));
            // The window is flushed once the paint in progress returns to
            // the event loop: that is where the frame ends.
            if (!m_done && everyVisibleWidgetPainted()) {
                m_done = true;
                QMetaObject::invokeMethod(this, &FirstFrame::report, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool everyVisibleWidgetPainted() const
    {
        bool anyWindow = false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            anyWindow = true;
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            widgets.append(window);
            for (QWidget *widget : widgets) {
                if (widget->isVisible() && !widget->visibleRegion().isEmpty()
                    && !m_painted.contains(widget))
                    return false;
            }
        }
        return anyWindow;
    }

    void report()
    {
        const char *t0 = std::getenv("STARTUP_T0_NS");
        std::printf("%lld %lld\n", monotonicNs() - (t0 ? std::atoll(t0) : 0), peakResidentKb());
        std::fflush(stdout);
        _exit(0);
    }

    QSet<QWidget *> m_painted;
    bool m_done = false;
};

void watchForFirstFrame()
{
    QCoreApplication::instance()->installEventFilter(new FirstFrame);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstFrame)
