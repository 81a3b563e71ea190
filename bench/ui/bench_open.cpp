// Opening a 10 MB page, one the program could have saved (the initial head,
// a body of headings and paragraphs, the tail), until the window has shown
// it, against cat reading the same file to nowhere. Medians of interleaved
// runs, the file in the page cache for both. Ends with the figure
// open_vs_cat.

#include "Unit1.h"
#include "page.h"
#include "samplepage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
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

double millisecondsOfOpening(const QString &path)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    form.OpenPage(path);
    form.repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // Beside the build, on the disk pages would be kept on.
    QTemporaryDir dir(QStringLiteral("bench-open-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("page.html"));
    page::WritePage(path, page::AssemblePage(page::TextFromLines(page::HeadTemplate), sampleBody(PageBytes),
                                             page::TextFromLines(page::TailTemplate)));
    const qint64 bytes = QFile(path).size();
    millisecondsOfCat(path); // into the page cache

    std::vector<double> opening, cat;
    for (int i = 0; i < Runs; ++i) {
        opening.push_back(millisecondsOfOpening(path));
        cat.push_back(millisecondsOfCat(path));
    }

    std::printf("open and show a page of %lld bytes: median %.0f ms; cat of the same file: median %.1f ms\n",
                static_cast<long long>(bytes), median(opening), median(cat));
    std::printf("open_vs_cat %.0f (target <= 60)\n", median(opening) / median(cat));
    return 0;
}
