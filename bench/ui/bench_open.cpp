// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a 10 MB page, one the program could have saved (the initial head,
// a body of headings and paragraphs, the tail), until the window has shown
// it, against cat reading the same file to nowhere; then until the rest of
// the body is in, and the longest the window waited for an event on the way;
// and the time from a click on Save to the dialog, with a 60 MB page and
// with the page a new window holds. Medians of interleaved runs, the file in the page cache.
// Ends with the figures open_vs_cat and save_dialog_big_vs_small.

#include "Unit1.h"
#include "page.h"
#include "samplepage.h"
#include "pagetextbox.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype PageBytes = 10 << 20;
constexpr int Runs = 11;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Opening
{
    double shownMs; // to the first screen painted
    double filledMs; // to the whole body in
    double longestPauseMs; // between two turns of the event loop, once shown
};

Opening openingOf(const QString &path)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    form.OpenPage(path);
    form.repaint();
    QCoreApplication::processEvents();
    Opening opening{timer.nsecsElapsed() / 1e6, 0, 0};
    while (form.HTML2->isFilling()) {
        const double before = timer.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
        opening.longestPauseMs =
            std::max(opening.longestPauseMs, timer.nsecsElapsed() / 1e6 - before);
    }
    opening.filledMs = timer.nsecsElapsed() / 1e6;
    return opening;
}

double millisecondsOfCat(const QString &path)
{
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    cat.start(QStringLiteral("cat"), {path});
    cat.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

// From a click on Save to the save dialog on the screen; then cancelled.
double millisecondsToSaveDialog(TForm1 &form)
{
    QElapsedTimer timer;
    double shown = -1;
    std::function<void()> waitForDialog = [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            shown = timer.nsecsElapsed() / 1e6;
            dialog->reject();
            return;
        }
        QTimer::singleShot(0, waitForDialog);
    };
    QTimer::singleShot(0, waitForDialog);
    timer.start();
    form.Button2->click();
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // Beside the build, on the disk pages would be kept on.
    QTemporaryDir dir(QStringLiteral("bench-open-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("page.html"));
    page::WritePage(path,
                    page::AssemblePage(page::TextFromLines(page::HeadTemplate),
                                       sampleBody(PageBytes),
                                       page::TextFromLines(page::TailTemplate)));
    const qint64 bytes = QFile(path).size();
    millisecondsOfCat(path); // into the page cache

    std::vector<double> opening, filled, pause, cat;
    for (int i = 0; i < Runs; ++i) {
        const Opening run = openingOf(path);
        opening.push_back(run.shownMs);
        filled.push_back(run.filledMs);
        pause.push_back(run.longestPauseMs);
        cat.push_back(millisecondsOfCat(path));
    }

    std::printf("open and show a page of %lld bytes: median %.0f ms; cat of the same file: median "
                "%.1f ms\n",
                static_cast<long long>(bytes), median(opening), median(cat));
    std::printf("the whole body in after a median %.0f ms, the window waiting at most %.0f ms "
                "(median) for its events\n",
                median(filled), median(pause));

    const QString big = dir.filePath(QStringLiteral("big.html"));
    page::WritePage(big,
                    page::AssemblePage(page::TextFromLines(page::HeadTemplate),
                                       sampleBody(60 << 20),
                                       page::TextFromLines(page::TailTemplate)));
    TForm1 bigForm;
    bigForm.show();
    bigForm.OpenPage(big);
    TForm1 smallForm;
    smallForm.show();
    QCoreApplication::processEvents();
    std::vector<double> bigDialog, smallDialog;
    for (int i = 0; i < Runs; ++i) {
        bigDialog.push_back(millisecondsToSaveDialog(bigForm));
        smallDialog.push_back(millisecondsToSaveDialog(smallForm));
    }
    std::printf(
        "click on Save to the dialog: median %.1f ms with a 60 MB page, %.1f ms with a new page\n",
        median(bigDialog), median(smallDialog));
    std::printf("open_vs_cat %.0f (target <= 45)\n", median(opening) / median(cat));
    std::printf("save_dialog_big_vs_small %.2f (target <= 1.5)\n",
                median(bigDialog) / median(smallDialog));
    return 0;
}
