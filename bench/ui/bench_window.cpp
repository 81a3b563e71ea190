// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on the offscreen platform: N clicks of the element and the
// paragraph buttons, alternating, for N = 1,000, 10,000 and 100,000, and one
// save of the page 100,000 clicks make; then the memory a 60 MB page holds
// before and after its save. Ends with the figures click_scaling,
// bytes_per_char and rss_after_save_vs_before, and what the save took.

#include "Unit1.h"
#include "memory.h"
#include "numberbox.h"
#include "samplepage.h"
#include "pagetextbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int FewestClicks = 1000;
constexpr int MostClicks = 100000;

std::map<int, std::vector<double>> nsPerClick;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A window shown and filled in as a user would before clicking.
std::unique_ptr<TForm1> readyWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    form->Текст1->setText(u"Заголовок раздела"_s);
    form->АБЗАЦ->setText(u"Текст абзаца, в котором есть <b>разметка</b>."_s);
    form->РазмерШрифта->setValue(14);
    QCoreApplication::processEvents();
    return form;
}

// Clicks the two add buttons in turn, letting the window repaint after each
// click as it would between a user's clicks. Returns the time taken.
double nsOfClicks(TForm1 &form, int clicks)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < clicks; ++i) {
        (i % 2 == 0 ? form.Button1 : form.АБЗАЦКНОПКА)->click();
        QCoreApplication::processEvents();
    }
    return double(timer.nsecsElapsed());
}

void BM_Clicks(benchmark::State &state)
{
    const int clicks = int(state.range(0));
    for (auto _ : state) {
        const std::unique_ptr<TForm1> form = readyWindow();
        const double ns = nsOfClicks(*form, clicks);
        state.SetIterationTime(ns / 1e9);
        nsPerClick[clicks].push_back(ns / clicks);
        state.counters["us_per_click"] = ns / clicks / 1000;
    }
}
BENCHMARK(BM_Clicks)
    ->Arg(FewestClicks)
    ->Arg(10000)
    ->Arg(MostClicks)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct SaveTimes
{
    double assembleMs = 0; // click to the dialog shown: reading and joining the texts
    double writeMs = 0; // the dialog accepted to the command's end: writing the file
    qint64 bytes = 0;
};

// Clicks Button2 and answers the dialog with `path`.
SaveTimes timeSave(TForm1 &form, const QString &path)
{
    SaveTimes times;
    QElapsedTimer timer;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        times.assembleMs = timer.nsecsElapsed() / 1e6;
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
        timer.restart();
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    answer.start(0);
    timer.start();
    form.Button2->click();
    times.writeMs = timer.nsecsElapsed() / 1e6;
    times.bytes = QFileInfo(path + u".html"_s).size();
    return times;
}

// What the window holds after saving a 60 MB page, against before: the
// page put together for the file is let go once it is written.
double residentAfterSaveVsBefore(const QString &path)
{
    TForm1 form;
    form.show();
    form.HTML2->setText(sampleBody(60 << 20));
    QCoreApplication::processEvents();
    const qint64 before = residentBytes("VmRSS");
    timeSave(form, path);
    QCoreApplication::processEvents();
    return double(residentBytes("VmRSS")) / double(before);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Memory first, in a process that has not yet allocated and freed a page.
    const std::unique_ptr<TForm1> form = readyWindow();
    resetPeakResident();
    const qint64 before = residentBytes("VmRSS");
    nsOfClicks(*form, MostClicks);
    const qint64 growth = residentBytes("VmHWM") - before;
    const qsizetype characters = form->HTML2->text().size();

    const QTemporaryDir dir(QDir::current().filePath(u"bench-XXXXXX"_s));
    const SaveTimes save = timeSave(*form, dir.filePath(u"index"_s));

    const double afterSave = residentAfterSaveVsBefore(dir.filePath(u"big"_s));

    benchmark::RunSpecifiedBenchmarks();

    std::printf("body after %d clicks: %lld characters, peak memory growth %lld bytes\n",
                MostClicks, qlonglong(characters), qlonglong(growth));
    std::printf("save of that page (%lld bytes): %.1f ms to the dialog, %.1f ms to write\n",
                qlonglong(save.bytes), save.assembleMs, save.writeMs);
    // (Not where --benchmark_filter left either out.)
    if (nsPerClick.contains(MostClicks) && nsPerClick.contains(FewestClicks))
        std::printf("click_scaling %.2f (target <= 1.5)\n",
                    median(nsPerClick[MostClicks]) / median(nsPerClick[FewestClicks]));
    std::printf("bytes_per_char %.1f (target <= 16)\n", double(growth) / double(characters));
    std::printf("rss_after_save_vs_before %.2f (target <= 1.05)\n", afterSave);
    return 0;
}
