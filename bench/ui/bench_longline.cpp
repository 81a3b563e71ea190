// A line of 1,000,000 characters with no break opportunity (a minified
// script, a data URI) pasted into the body box, against the same length of
// text with a space every eight characters: the time to paste and show it,
// and to type one key at its end. Medians of interleaved repetitions. Ends
// with the figures long_line and long_line_key.

#include "Unit1.h"
#include "textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype LineLength = 1000000;
constexpr int Repetitions = 5;
constexpr int KeysPerRepetition = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString unbrokenLine()
{
    return QString(LineLength, u'ж');
}

QString spacedLine()
{
    return u"жжжжжжж "_s.repeated(LineLength / 8);
}

struct Times
{
    double pasteMs = 0;
    double keyMs = 0;
};

// In a new window: the paste through the clipboard, shown, then keys typed
// at the end, each shown.
Times timeLine(const QString &line)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    TextBox *box = form.HTML2;
    box->setFocus();
    QGuiApplication::clipboard()->setText(line);

    QElapsedTimer timer;
    timer.start();
    box->paste();
    box->repaint();
    QCoreApplication::processEvents();
    Times times;
    times.pasteMs = timer.nsecsElapsed() / 1e6;

    std::vector<double> keys;
    for (int i = 0; i < KeysPerRepetition; ++i) {
        timer.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
        QCoreApplication::sendEvent(box, &press);
        box->repaint();
        QCoreApplication::processEvents();
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }
    times.keyMs = median(keys);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const QString unbroken = unbrokenLine();
    const QString spaced = spacedLine();
    std::vector<double> pasteUnbroken, pasteSpaced, keyUnbroken, keySpaced;
    for (int i = 0; i < Repetitions; ++i) {
        const Times a = timeLine(unbroken);
        const Times b = timeLine(spaced);
        pasteUnbroken.push_back(a.pasteMs), keyUnbroken.push_back(a.keyMs);
        pasteSpaced.push_back(b.pasteMs), keySpaced.push_back(b.keyMs);
    }

    std::printf("paste and show 1,000,000 characters: %.0f ms unbroken, %.0f ms with spaces\n",
                median(pasteUnbroken), median(pasteSpaced));
    std::printf("key at the end of that line: %.1f ms unbroken, %.1f ms with spaces\n", median(keyUnbroken),
                median(keySpaced));
    std::printf("long_line %.2f (target <= 2)\n", median(pasteUnbroken) / median(pasteSpaced));
    std::printf("long_line_key %.2f (target <= 2)\n", median(keyUnbroken) / median(keySpaced));
    return 0;
}
