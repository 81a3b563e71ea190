// SPDX-License-Identifier: GPL-3.0-or-later
// The largest page the program opens, opened with the memory the README
// says it needs (ulimit -v); with less, the error box says in Russian that
// memory ran out, and names the page.

#include "drive.h"
#include "expectedmessages.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the README promises: the address space (ulimit -v) in which the
// largest page opens, whatever it holds.
constexpr qint64 MemoryForTheLargestPage = qint64(1536) << 20; // 1.5 GB

// A page of MaxPageBytes: a head, then `line` `times` over (or as often as
// it fits), then one line of words to the end, then a tail: the page's
// lines, `times` and six. Written a part at a time, so the test
// holds none of it.
bool writeLargestPage(const QString &path, const QByteArray &line, qint64 times)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray head = "<html>\n<body>\n";
    const QByteArray tail = "\n</body>\n</html>\n";
    qint64 left = page::MaxPageBytes - head.size() - tail.size();
    bool written = file.write(head) == head.size();
    const auto writeRepeated = [&](const QByteArray &part, qint64 count) {
        if (part.isEmpty())
            return;
        const QByteArray block = part.repeated(qMax(qint64(1), qint64(1 << 20) / part.size()));
        // Whole lines only: a character is not cut.
        for (qint64 bytes = qMin(left / part.size(), count) * part.size(); written && bytes > 0;) {
            const QByteArray piece = block.left(bytes);
            written = file.write(piece) == piece.size();
            bytes -= piece.size();
            left -= piece.size();
        }
    };
    writeRepeated(line, times);
    writeRepeated("Lorem ipsum ", left);
    writeRepeated(" ", left);
    return written && file.write(tail) == tail.size() && file.size() == page::MaxPageBytes;
}

// Runs the window's events until `box` has all its text in, as the program
// would: true if it has within ten minutes.
bool filledIn(const PageTextBox &box)
{
    QEventLoop events;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!box.isFilling())
            events.quit();
    });
    check.start(0);
    QTimer::singleShot(600'000, &events, &QEventLoop::quit);
    events.exec();
    return !box.isFilling();
}

// The child's words for what it was asked: open this page within this
// many bytes of address space.
constexpr char PageToOpen[] = "TST_MEMORY_PAGE";
constexpr char MemoryLimit[] = "TST_MEMORY_LIMIT";

// In the child: limits the address space, then opens the page in a new
// window and tells "opened" once the body is all in, or the error box's
// text.
int openAsTheChild()
{
    const rlim_t limit = qEnvironmentVariable(MemoryLimit).toULongLong();
    const struct rlimit memory = {limit, limit};
    if (::setrlimit(RLIMIT_AS, &memory) != 0)
        return 3;
    int argc = 1;
    char name[] = "tst_memory";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const std::unique_ptr<TForm1> form = shownWindow();
    ErrorBoxSeen box;
    {
        ModalAnswerer answers;
        answers.then(readErrorBox(&box));
        form->OpenPage(qEnvironmentVariable(PageToOpen));
    }
    const QString outcome = box.shown ? box.text
        : filledIn(*form->HTML2)      ? u"opened"_s
                                      : u"still filling"_s;
    std::fputs(outcome.toUtf8().constData(), stdout);
    return 0;
}

// Opens `path` in a new window in a process of its own, started afresh as
// the program is, limited to `limit` bytes of address space (ulimit -v):
// what the child told.
QString openedWithin(qint64 limit, const QString &path)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(PageToOpen), path);
    environment.insert(QString::fromLatin1(MemoryLimit), QString::number(limit));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(900'000))
        return u"still running"_s;
    if (child.exitStatus() != QProcess::NormalExit)
        return u"ended by a signal"_s;
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

class TestMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void largestPage_opensInTheMemoryTheReadmeSays_data();
    void largestPage_opensInTheMemoryTheReadmeSays();
    void lessMemory_saysSoAndNamesThePage_data();
    void lessMemory_saysSoAndNamesThePage();

private:
    QTemporaryDir m_dir;
};

void TestMemory::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space: no limit fits.
    QSKIP("The memory limits need a build without AddressSanitizer");
#endif
    QVERIFY(m_dir.isValid());
}

void TestMemory::largestPage_opensInTheMemoryTheReadmeSays_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("times");

    // One byte a character: the most characters a page can hold.
    const qint64 full = page::MaxPageBytes;
    QTest::newRow("lines of Latin letters")
        << QByteArray("<p>Lorem ipsum dolor sit amet.</p>\n") << full;
    QTest::newRow("one line of Latin letters") << QByteArray() << qint64(0);
    QTest::newRow("lines of Cyrillic")
        << QByteArray("<p>Съешь же ещё этих мягких булок.</p>\r\n") << full;
    // Each line takes the boxes room of its own, however short.
    QTest::newRow("the most lines it opens, the last one long")
        << QByteArray("\n") << page::MaxPageLines - 6;
}

void TestMemory::largestPage_opensInTheMemoryTheReadmeSays()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, times);
    const QString path = m_dir.filePath(u"largest.html"_s);
    QVERIFY(writeLargestPage(path, line, times));

    QCOMPARE(openedWithin(MemoryForTheLargestPage, path), u"opened"_s);
}

void TestMemory::lessMemory_saysSoAndNamesThePage_data()
{
    QTest::addColumn<qint64>("limit");

    // Too little for the text itself, and enough for it but not the boxes.
    QTest::newRow("a third") << MemoryForTheLargestPage / 3;
    QTest::newRow("two thirds") << MemoryForTheLargestPage * 2 / 3;
}

void TestMemory::lessMemory_saysSoAndNamesThePage()
{
    QFETCH(qint64, limit);
    const QString path = m_dir.filePath(u"largest.html"_s);
    QVERIFY(writeLargestPage(path, "<p>Lorem ipsum dolor sit amet.</p>\n", page::MaxPageBytes));

    QCOMPARE(openedWithin(limit, path),
             message::inErrorBox(message::cannotOpen(path, u"Не хватило памяти"_s)));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(PageToOpen))
        return openAsTheChild();
    QApplication application(argc, argv);
    TestMemory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_memory.moc"
