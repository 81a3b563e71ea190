// SPDX-License-Identifier: GPL-3.0-or-later
// Any line length stays responsive. In the body box, measured to the
// repaint, medians of interleaved repetitions:
// - a key typed anywhere in a line of 1,000,000 characters (unbroken, and
//   with spaces), against a key in a line of 100 characters in the same
//   box;
// - Page Down through that line, against Page Down through as many
//   characters in short lines;
// - opening and showing a 10 MB page that is one line, against the same
//   bytes in 120,000 lines, the peak memory of each, and the time until
//   each is all in (each in a process of its own, opened there once before,
//   so that neither reuses memory the other freed);
// - opening a 64 MB page that is one line: time and peak memory.
// - opening a 64 MB page that is one line of ASCII: time and peak memory,
//   and the time until it is all in, per character against the 10 MB line;
// - a key at the top of a page of 120,000 lines against one at its end,
//   a screen reader asking on every change;
// - pasting 120,000 lines into the box against pasting them into Qt's own
//   QPlainTextEdit: time and peak memory.
// Ends with the figures key_long_vs_short, key_top_vs_end_reader, scroll_long_vs_short,
// open_long_vs_lines, rss_long_vs_lines, fill_long_vs_lines, fill_64mb_line_vs_10mb
// and paste_lines_vs_qt.

#include "Unit1.h"
#include "memory.h"
#include "page.h"
#include "pagetextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype LineLength = 1000000;
constexpr int Repetitions = 5;
constexpr int KeysPerRepetition = 9;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString spacedLine(qsizetype length)
{
    return u"жжжжжжж "_s.repeated(length / 8);
}

// What one key costs: sent, then the box repainted.
double millisecondsOfKey(PageTextBox *box, int key, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    box->viewport()->repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// A key typed at random places of a stretch of the box's text, each shown
// first.
double millisecondsPerKey(PageTextBox *box, int from, int length)
{
    QRandomGenerator random(7);
    std::vector<double> keys;
    for (int i = 0; i < KeysPerRepetition; ++i) {
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(from + random.bounded(length));
        box->setTextCursor(cursor);
        box->viewport()->repaint();
        QCoreApplication::processEvents();
        keys.push_back(millisecondsOfKey(box, Qt::Key_X, u"x"_s));
    }
    return median(keys);
}

struct Keys
{
    double inShortLine = 0;
    double inLongLine = 0;
};

// The box holds a line of 100 characters, then the long line: a key in
// either, the box full of text both times.
Keys keysIn(const QString &shortLine, const QString &longLine)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    form.HTML2->setText(shortLine + u"\r\n"_s + longLine);
    form.HTML2->setFocus();
    const int longStart = int(shortLine.size()) + 1;
    return {millisecondsPerKey(form.HTML2, 0, int(shortLine.size())),
            millisecondsPerKey(form.HTML2, longStart,
                               int(form.HTML2->document()->characterCount()) - 1 - longStart)};
}

// A key at the top of a page of 120,000 lines, and one at its end, while a
// screen reader asks, on every change, for the length and the offset of
// the change (Qt's offscreen platform has no accessibility bridge: the
// questions are asked here as the bridge asks them).
std::pair<double, double> keysTopAndEndWithReader()
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    PageTextBox *box = form.HTML2;
    box->setText(u"<p>Съешь же ещё этих мягких булок</p>\r\n"_s.repeated(120000));
    box->setFocus();
    QObject::connect(box->document(), &QTextDocument::contentsChange, box, [box](int position) {
        box->textLength();
        box->offsetOf(position);
    });
    const int end = box->document()->characterCount() - 1;
    return {millisecondsPerKey(box, 0, 30), millisecondsPerKey(box, end - 30, 30)};
}

// Page Down from the start to the end of the box's text.
double millisecondsToPageThrough(const QString &text)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    PageTextBox *box = form.HTML2;
    box->setText(text);
    box->setFocus();
    box->repaint();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int last = -1; box->textCursor().position() != last;) {
        last = box->textCursor().position();
        millisecondsOfKey(box, Qt::Key_PageDown, QString());
    }
    return timer.nsecsElapsed() / 1e6;
}

// What an opening or a paste cost: time to the repaint, and peak memory.
struct Cost
{
    double milliseconds = 0;
    qint64 peakBytes = 0;
    double fillMilliseconds = 0; // until the body is all in
};

// The medians of the costs of interleaved repetitions.
struct Costs
{
    std::vector<double> milliseconds;
    std::vector<double> peakBytes;
    std::vector<double> fillMilliseconds;
    void add(const Cost &cost)
    {
        milliseconds.push_back(cost.milliseconds), peakBytes.push_back(double(cost.peakBytes));
        fillMilliseconds.push_back(cost.fillMilliseconds);
    }
    double time() const { return median(milliseconds); }
    double fillTime() const { return median(fillMilliseconds); }
    double peakMegabytes() const { return median(peakBytes) / 1e6; }
};

// Two measures taken in turn, as often as the others.
template <typename First, typename Second>
std::pair<Costs, Costs> inTurn(First first, Second second)
{
    Costs a, b;
    for (int i = 0; i < Repetitions; ++i) {
        a.add(first());
        b.add(second());
    }
    return {a, b};
}

Cost openAndShow(const QString &path)
{
    resetPeakResident();
    const qint64 before = residentBytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    Cost opening;
    {
        TForm1 form;
        form.show();
        form.OpenPage(path);
        form.repaint();
        QCoreApplication::processEvents();
        opening.milliseconds = timer.nsecsElapsed() / 1e6;
        opening.peakBytes = residentBytes("VmHWM") - before;
        // The rest goes in between the window's events, as it runs.
        const auto filling = [&] {
            return form.HTML1->isFilling() || form.HTML2->isFilling() || form.HTML3->isFilling();
        };
        while (filling())
            QCoreApplication::processEvents();
        opening.fillMilliseconds = timer.nsecsElapsed() / 1e6;
    }
    QCoreApplication::processEvents();
    return opening;
}

QString pageOf(const QString &body)
{
    return page::AssemblePage(page::TextFromLines(page::HeadTemplate), body,
                              page::TextFromLines(page::TailTemplate));
}

// A 64 MB page whose body is one line, `body`, written at `path`, opened
// and shown once.
Cost openHugeLine(const QString &path, const QString &body, const char *what)
{
    page::WritePage(path, QString(pageOf(body)).remove(u'\r').remove(u'\n'));
    const Cost opening = openAndShow(path);
    std::printf("open and show a 64 MB page of one line%s: %.0f ms (target 1500), peak %.0f MB "
                "(limit 1024); all in after %.0f ms\n",
                what, opening.milliseconds, opening.peakBytes / 1e6, opening.fillMilliseconds);
    return opening;
}

// The figures this program prints when run with `arguments`, in a process
// of its own.
QList<QByteArray> figuresApart(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed().split(' ');
}

constexpr char OpenArgument[] = "--open";

// The second opening of the page at `path` in a process of its own: the
// first loads what any page needs, and the peak is then this page's own.
Cost openApart(const QString &path)
{
    const QList<QByteArray> figures = figuresApart({QString::fromLatin1(OpenArgument), path});
    return {figures.value(0).toDouble(), figures.value(1).toLongLong(),
            figures.value(2).toDouble()};
}

constexpr char PasteArgument[] = "--paste-into";

// Ctrl+V of 120,000 lines of a page (4.3 MB) into an empty box, to the
// repaint, in a process of its own so that the peak is the paste's own:
// the program's box, or Qt's (`qts`).
Cost pasteHere(bool qts)
{
    QGuiApplication::clipboard()->setText(
        u"<p>Съешь же ещё этих мягких булок</p>\n"_s.repeated(120000));
    const std::unique_ptr<QPlainTextEdit> box =
        qts ? std::make_unique<QPlainTextEdit>() : std::make_unique<PageTextBox>();
    box->resize(700, 500);
    box->show();
    box->setFocus();
    QCoreApplication::processEvents();
    resetPeakResident();
    const qint64 before = residentBytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(box.get(), &press);
    box->viewport()->repaint();
    QCoreApplication::processEvents();
    return {timer.nsecsElapsed() / 1e6, residentBytes("VmHWM") - before};
}

Cost pasteApart(bool qts)
{
    const QList<QByteArray> figures =
        figuresApart({QString::fromLatin1(PasteArgument), qts ? u"qt"_s : u"program"_s});
    return {figures.value(0).toDouble(), figures.value(1).toLongLong()};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], PasteArgument) == 0) {
        const Cost pasting = pasteHere(qstrcmp(argv[2], "qt") == 0);
        std::printf("%.1f %lld\n", pasting.milliseconds, pasting.peakBytes);
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], OpenArgument) == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        openAndShow(path);
        const Cost opening = openAndShow(path);
        std::printf("%.1f %lld %.1f\n", opening.milliseconds, opening.peakBytes,
                    opening.fillMilliseconds);
        return 0;
    }

    const QString unbroken(LineLength, u'ж');
    const QString spaced = spacedLine(LineLength);
    const QString shortLine = spaced.left(100);
    std::vector<double> keyUnbroken, keySpaced, keyShort;
    for (int i = 0; i < Repetitions; ++i) {
        const Keys a = keysIn(shortLine, unbroken);
        const Keys b = keysIn(shortLine, spaced);
        keyUnbroken.push_back(a.inLongLine), keySpaced.push_back(b.inLongLine);
        keyShort.push_back(a.inShortLine), keyShort.push_back(b.inShortLine);
    }
    const double keyLong = std::max(median(keyUnbroken), median(keySpaced));
    std::vector<double> keyTop, keyEnd;
    for (int i = 0; i < Repetitions; ++i) {
        const auto [top, end] = keysTopAndEndWithReader();
        keyTop.push_back(top), keyEnd.push_back(end);
    }
    std::printf("key in a page of 120,000 lines, a screen reader asking: %.2f ms at the top, "
                "%.2f ms at the end\n",
                median(keyTop), median(keyEnd));
    std::printf("key in a line of 1,000,000 characters: %.2f ms unbroken, %.2f ms with spaces; "
                "in a line of 100: %.2f ms\n",
                median(keyUnbroken), median(keySpaced), median(keyShort));

    // As many characters in lines that fit the box.
    const QString shortLines = QString(spaced.left(39) + u"\r\n"_s).repeated(LineLength / 41);
    std::vector<double> pageLong, pageShort;
    for (int i = 0; i < 3; ++i) {
        pageLong.push_back(millisecondsToPageThrough(spaced));
        pageShort.push_back(millisecondsToPageThrough(shortLines));
    }
    std::printf(
        "Page Down through 1,000,000 characters: %.0f ms in one line, %.0f ms in short lines\n",
        median(pageLong), median(pageShort));

    QTemporaryDir dir(u"bench-longline-XXXXXX"_s);
    const QString oneLine = dir.filePath(u"one-line.html"_s);
    const QString lines = dir.filePath(u"lines.html"_s);
    const QString body = spacedLine(10 << 20 >> 1); // Cyrillic: 2 bytes a letter
    page::WritePage(oneLine, QString(pageOf(body)).remove(u'\r').remove(u'\n'));
    QString broken = body;
    for (qsizetype at = broken.size() / 120000; at < broken.size(); at += broken.size() / 120000)
        broken[at] = u'\n';
    page::WritePage(lines, pageOf(broken));
    const auto [openLong, openLines] =
        inTurn([&] { return openApart(oneLine); }, [&] { return openApart(lines); });
    std::printf("open and show 10 MB: %.0f ms and %.0f MB as one line, %.0f ms and %.0f MB in "
                "120,000 lines; all in after %.0f ms and %.0f ms\n",
                openLong.time(), openLong.peakMegabytes(), openLines.time(),
                openLines.peakMegabytes(), openLong.fillTime(), openLines.fillTime());

    openHugeLine(dir.filePath(u"huge.html"_s), spacedLine((64 << 20) / 2 - 400), "");
    const QString hugeBody = u"jjjjjjj "_s.repeated((64 << 20) / 8 - 100);
    const Cost huge = openHugeLine(dir.filePath(u"huge-ascii.html"_s), hugeBody, " in ASCII");
    // Per character, the 64 MB line against the 10 MB one: a fill that
    // searched the rest of the line for each part would grow with its
    // square.
    const double fillScaling =
        (huge.fillMilliseconds / hugeBody.size()) / (openLong.fillTime() / body.size());

    const auto [pasteOurs, pasteQts] =
        inTurn([] { return pasteApart(false); }, [] { return pasteApart(true); });
    std::printf("paste 120,000 lines: %.0f ms and %.0f MB, Qt's own box %.0f ms and %.0f MB\n",
                pasteOurs.time(), pasteOurs.peakMegabytes(), pasteQts.time(),
                pasteQts.peakMegabytes());

    std::printf("key_long_vs_short %.2f (target <= 2)\n", keyLong / median(keyShort));
    std::printf("key_top_vs_end_reader %.2f (target <= 1.5)\n", median(keyTop) / median(keyEnd));
    std::printf("scroll_long_vs_short %.2f (target <= 2)\n", median(pageLong) / median(pageShort));
    std::printf("open_long_vs_lines %.2f (target <= 2)\n", openLong.time() / openLines.time());
    std::printf("rss_long_vs_lines %.2f (target <= 1.5)\n",
                openLong.peakMegabytes() / openLines.peakMegabytes());
    std::printf("fill_long_vs_lines %.2f (target <= 2)\n",
                openLong.fillTime() / openLines.fillTime());
    std::printf("fill_64mb_line_vs_10mb %.2f (target <= 1.5)\n", fillScaling);
    // The worse of time and memory.
    std::printf("paste_lines_vs_qt %.2f (target <= 1.2)\n",
                std::max(pasteOurs.time() / pasteQts.time(),
                         pasteOurs.peakMegabytes() / pasteQts.peakMegabytes()));
    return 0;
}
