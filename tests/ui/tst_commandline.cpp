// The program's command line, run as a user runs it, with no display at all:
// --help and --version answer and end without a window (with one, the
// program would fail for want of a display), anything else is refused.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arguments_data();
    void arguments();
};

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // patterns
    QTest::addColumn<QString>("err");

    const QString usage = u"^Usage: htmlpage \\[options\\]\\n.*\\.html.*-h, --help.*-v, --version"_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << usage << u"^$"_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << usage << u"^$"_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << u"^htmlpage 1\\.0\\.0\\.0\\n$"_s << u"^$"_s;
    QTest::newRow("-v") << QStringList{u"-v"_s} << 0 << u"^htmlpage 1\\.0\\.0\\.0\\n$"_s << u"^$"_s;
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << 2 << u"^$"_s
                                    << u"^htmlpage: Unknown option 'frobnicate'\\.\\nTry 'htmlpage --help'"_s;
    QTest::newRow("a file name") << QStringList{u"index.html"_s} << 2 << u"^$"_s
                                 << u"^htmlpage: Unexpected argument 'index\\.html'\\.\\n"_s;
    QTest::newRow("Qt's own option") << QStringList{u"-platform"_s, u"offscreen"_s} << 2 << u"^$"_s
                                     << u"^htmlpage: Unknown option 'platform'\\."_s;
    QTest::newRow("Qt's --help-all") << QStringList{u"--help-all"_s} << 2 << u"^$"_s
                                     << u"^htmlpage: Unknown option 'help-all'\\."_s;
    QTest::newRow("--version with more") << QStringList{u"--version"_s, u"extra"_s} << 2 << u"^$"_s
                                         << u"Unexpected argument 'extra'"_s;
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        noDisplay.remove(name);
    QProcess program;
    program.setProcessEnvironment(noDisplay);

    program.start(QStringLiteral(HTMLPAGE_EXECUTABLE), arguments);

    QVERIFY(program.waitForFinished(20000));
    // Windows ends its lines in CR LF.
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput()).replace(u"\r\n"_s, u"\n"_s);
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError()).replace(u"\r\n"_s, u"\n"_s);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const auto dotAll = QRegularExpression::DotMatchesEverythingOption;
    QVERIFY2(QRegularExpression(out, dotAll).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err, dotAll).match(stdErr).hasMatch(), qPrintable(stdErr));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
