// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, run as a user runs it, with no display at all:
// --help and --version answer and end without a window (with one, the
// program would fail for want of a display), in the user's language;
// anything it does not take is refused, and so is a second page.

#include "commandline.h"
#include "page.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The tests work at two levels. Those for answers, refusals and failed output start the built
// program as a process of its own and check its exit status and streams: 0 for an answer, 1 for
// output that could not be written, 2 for a refusal. Those for page names call HandleCommandLine
// and ProgramArguments directly and look at the values returned, so no window has to open. The
// _data methods supply the rows, some of which depend on the platform.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arguments_data();
    void arguments();
    void pageNamed_data();
    void pageNamed();
#ifndef Q_OS_WIN
    void programArguments_keepEveryByte_data();
    void programArguments_keepEveryByte();
#endif
    void output_thatCannotBeWritten_fails_data();
    void output_thatCannotBeWritten_fails();
};

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language"); // LANG
    QTest::addColumn<int>("status");
    // Searched for in the whole stream: ^ is its very start, not that of a line, and a pattern
    // without a closing $ accepts any text after its match.
    QTest::addColumn<QString>("out"); // patterns
    QTest::addColumn<QString>("err");

    // Bytes to whole megabytes. Taking the figure from the constant makes the help text fail here
    // if it quotes another limit than the program's.
    const qint64 largestPageMb = page::MaxPageBytes >> 20;
    const QString usage =
        u"^Usage: htmlpage \\[FILE\\]\\n.*\\.html.*%1 MB.*-h, --help.*-v, --version"_s.arg(
            largestPageMb);
    const QString russianUsage =
        u"^Использование: htmlpage \\[ФАЙЛ\\]\\n.*«\\.html».*%1 МБ.*-h, --help"_s.arg(
            largestPageMb);
    // Appended to the patterns of some refusals. Its closing $ shows that the short hint ends the
    // message and the full help does not follow.
    const QString tryHelp =
        u"Usage: htmlpage \\[FILE\\]\\nTry 'htmlpage --help' for more information\\.\\n$"_s;
    // This locale selects the untranslated English texts while keeping UTF-8 as the encoding.
    const QString english = u"C.UTF-8"_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << english << 0 << usage << u"^$"_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << english << 0 << usage << u"^$"_s;
#ifndef Q_OS_WIN // Windows takes the language from the user's settings, not from LANG
    QTest::newRow("--help, Russian locale")
        << QStringList{u"--help"_s} << u"ru_RU.UTF-8"_s << 0 << russianUsage << u"^$"_s;
#endif
    // The version, then the licence: a free one, and no warranty.
    const QString version =
        u"^htmlpage 1\\.0\\.0\\.0\\n.*GPL-3\\.0-or-later.*free software.*NO WARRANTY.*\\n$"_s;
    // The version number is spelled out in the pattern, so raising it means changing this pattern
    // and the Russian one below.
    QTest::newRow("--version") << QStringList{u"--version"_s} << english << 0 << version << u"^$"_s;
    QTest::newRow("-v") << QStringList{u"-v"_s} << english << 0 << version << u"^$"_s;
#ifndef Q_OS_WIN
    QTest::newRow("--version, Russian locale")
        << QStringList{u"--version"_s} << u"ru_RU.UTF-8"_s << 0
        << u"^htmlpage 1\\.0\\.0\\.0\\n.*GPL-3\\.0-or-later.*свободная программа.*гарантий.*\\n$"_s
        << u"^$"_s;
#endif
    // A refusal leaves standard output empty, so a script that reads it never takes an error
    // message for an answer.
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << english << 2 << u"^$"_s
                                    << u"^htmlpage: unknown option '--frobnicate'\\n"_s + tryHelp;
#ifndef Q_OS_WIN
    QTest::newRow("unknown option, Russian locale")
        << QStringList{u"--frobnicate"_s} << u"ru_RU.UTF-8"_s << 2 << u"^$"_s
        << u"^htmlpage: неизвестный параметр «--frobnicate»\\nИспользование: htmlpage \\[ФАЙЛ\\]"_s;
#endif
    QTest::newRow("two pages")
        << QStringList{u"a.html"_s, u"b.html"_s} << english << 2 << u"^$"_s
        << u"^htmlpage: unexpected argument 'b\\.html': one page is opened at a time\\n"_s
            + tryHelp;
    // Qt's GUI application class takes -platform for itself and removes it from the arguments, so
    // this refusal depends on the program judging its arguments on its own.
    QTest::newRow("Qt's own option") << QStringList{u"-platform"_s, u"offscreen"_s} << english << 2
                                     << u"^$"_s << u"^htmlpage: unknown option '-platform'\\n"_s;
    // QCommandLineParser adds this option along with its standard --help; here it has to be
    // unknown.
    QTest::newRow("Qt's --help-all") << QStringList{u"--help-all"_s} << english << 2 << u"^$"_s
                                     << u"^htmlpage: unknown option '--help-all'\\n"_s;
    // The empty output matters as much as the status: the whole line is judged before the version
    // is printed, so a stray argument is not answered halfway.
    QTest::newRow("--version with a page") << QStringList{u"--version"_s, u"extra"_s} << english
                                           << 2 << u"^$"_s << u"unexpected argument 'extra'"_s;
    // A lone '-' counts as a name, so the complaint is about an argument too many, not an unknown
    // option.
    QTest::newRow("--version with '-', a page's name")
        << QStringList{u"--version"_s, u"-"_s} << english << 2 << u"^$"_s
        << u"^htmlpage: unexpected argument '-'"_s;
    // The \n here is a real line break in the pattern, where other rows pass \\n for the regular
    // expression to interpret; both match the same character.
    QTest::newRow("an empty argument")
        << QStringList{QString()} << english << 2 << u"^$"_s
        << u"^htmlpage: an empty argument names no page\n"_s + tryHelp;
    // Only a URI with no host or with localhost names a local file; pageNamed_data has the
    // accepted forms.
    QTest::newRow("a file: URI of another computer")
        << QStringList{u"file://example.org/x.html"_s} << english << 2 << u"^$"_s
        << u"^htmlpage: 'file://example\\.org/x\\.html' is not a file on this computer\n"_s;
    // The system would read the name only up to the NUL: another file.
    QTest::newRow("a file: URI with an encoded NUL")
        << QStringList{u"file:///tmp/a.html%00.txt"_s} << english << 2 << u"^$"_s
        << u"^htmlpage: 'file:///tmp/a\\.html%00\\.txt' is not a file on this computer\n"_s;
}

#ifndef Q_OS_WIN
// A name is bytes on Linux: one that is not UTF-8 is taken so that it names
// that file again, whatever the locale, not turned into U+FFFD.
void TestCommandLine::programArguments_keepEveryByte_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::newRow("UTF-8") << QByteArray("страница.html");
    QTest::newRow("Latin-1") << QByteArray("caf\xE9.html");
    // \xD0 opens a two-byte sequence, but a dot follows where the second byte belongs.
    QTest::newRow("a sequence cut short") << QByteArray("\xD0.html");
    // Leads and seconds that UTF-8 forbids: overlong forms, surrogates, and
    // code points past U+10FFFF. Each byte stays itself, not U+FFFD.
    QTest::newRow("overlong C0") << QByteArray("a\xC0\xAF.html");
    QTest::newRow("overlong C1") << QByteArray("a\xC1\xBF.html");
    // Decoded loosely, E0 80 AF gives 0x2F, a slash, which would turn the name into a path; the F0
    // 80 80 AF row does the same in four bytes.
    QTest::newRow("overlong E0 80") << QByteArray("a\xE0\x80\xAF.html");
    // ED A0 80 would be U+D800, half of a surrogate pair.
    QTest::newRow("surrogate ED A0") << QByteArray("a\xED\xA0\x80.html");
    QTest::newRow("overlong F0 80") << QByteArray("a\xF0\x80\x80\xAF.html");
    // F4 90 80 80 would be U+110000, one past the last code point, which the final row below
    // spells as F4 8F BF BF.
    QTest::newRow("past U+10FFFF, F4 90") << QByteArray("a\xF4\x90\x80\x80.html");
    QTest::newRow("past U+10FFFF, F5") << QByteArray("a\xF5\x80\x80\x80.html");
    // The edges that are UTF-8.
    QTest::newRow("C2 80, the first two-byte form") << QByteArray("a\xC2\x80.html");
    QTest::newRow("U+10FFFF, the last") << QByteArray("a\xF4\x8F\xBF\xBF.html");
}

void TestCommandLine::programArguments_keepEveryByte()
{
    QFETCH(QByteArray, argument);
    QByteArray program("htmlpage");
    // Built by hand like the argv of main, with writable strings and a closing null that the count
    // of 2 leaves out. Going through QProcess would not do, since it takes each argument as a
    // QString and encodes it itself.
    char *argv[] = {program.data(), argument.data(), nullptr};

    const QStringList arguments = ProgramArguments(2, argv);

    QCOMPARE(arguments.size(), 2);
    // The first check ties the decoding to the one page uses for file names; the second shows that
    // it can be undone without losing a byte.
    QCOMPARE(arguments.at(1), page::FileNameFromBytes(argument));
    QCOMPARE(page::FileNameBytes(arguments.at(1)), argument);
}
#endif

void TestCommandLine::pageNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("page");

    QTest::newRow("a name") << QStringList{u"page.htm"_s} << u"page.htm"_s;
    QTest::newRow("'-' is a name") << QStringList{u"-"_s} << u"-"_s;
    QTest::newRow("after --, options are names")
        << QStringList{u"--"_s, u"-reverse"_s} << u"-reverse"_s;
    QTest::newRow("after --, --help is a name") << QStringList{u"--"_s, u"--help"_s} << u"--help"_s;
    // The marker also turns off the reading of URIs: the text stays as typed, prefix included.
    QTest::newRow("after --, file: is a name")
        << QStringList{u"--"_s, u"file:notes.html"_s} << u"file:notes.html"_s;
#ifdef Q_OS_WIN
    // The slash before the drive letter belongs to the URI, not to the path, and is dropped.
    QTest::newRow("file: URI") << QStringList{u"file:///C:/site/my%20page.html"_s}
                               << u"C:/site/my page.html"_s;
    QTest::newRow("file: URI with a query and a fragment")
        << QStringList{u"file:///C:/site/a.html?x=1#top"_s} << u"C:/site/a.html"_s;
#else
    QTest::newRow("file: URI") << QStringList{u"file:///site/my%20page.html"_s}
                               << u"/site/my page.html"_s;
    QTest::newRow("file: URI of localhost")
        << QStringList{u"file://localhost/a.html"_s} << u"/a.html"_s;
    QTest::newRow("file: URI with a query and a fragment")
        << QStringList{u"file:///site/a.html?x=1#top"_s} << u"/site/a.html"_s;
    // The query and fragment are cut off before the percent codes are decoded. In the other order
    // %3F would become a '?' and the name would end at /site/a.
    QTest::newRow("file: URI with an encoded ? and #")
        << QStringList{u"file:///site/a%3Fb%23c.html"_s} << u"/site/a?b#c.html"_s;
    // The scheme is matched whatever its case, and the host part may be missing altogether.
    QTest::newRow("file: URI in capitals, one slash")
        << QStringList{u"FILE:/a.html"_s} << u"/a.html"_s;
    QTest::newRow("file: URI of Cyrillic") << QStringList{u"file:///%D0%B6.html"_s} << u"/ж.html"_s;
    // The bytes of a name that is not UTF-8, kept.
    QTest::newRow("file: URI of a name not UTF-8")
        << QStringList{u"file:///caf%E9.html"_s} << page::FileNameFromBytes("/caf\xE9.html");
#endif
}

void TestCommandLine::pageNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, page);

    // The list starts with the program's name, as argv does, so the row's arguments begin at index
    // 1.
    const CommandLine commandLine = HandleCommandLine(QStringList{u"htmlpage"_s} + arguments);

    // An empty status means that the command line neither asked for an answer nor was refused, so
    // the run goes on with pageFile.
    QCOMPARE(commandLine.exitStatus, std::nullopt);
    QCOMPARE(commandLine.pageFile, page);
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    // Without the first three the program finds no display and no substitute such as the offscreen
    // platform. LC_ALL and LC_MESSAGES take precedence over LANG and would override the row's
    // language.
    for (const QString &name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s})
        noDisplay.remove(name);
    noDisplay.insert(u"LANG"_s, language);
    QProcess program;
    program.setProcessEnvironment(noDisplay);

    program.start(QStringLiteral(HTMLPAGE_EXECUTABLE), arguments);

    // Also false if the program could not be started; the limit is 20 seconds.
    QVERIFY(program.waitForFinished(20000));
    // Windows ends its lines in CR LF.
    const QString stdOut =
        QString::fromLocal8Bit(program.readAllStandardOutput()).replace(u"\r\n"_s, u"\n"_s);
    const QString stdErr =
        QString::fromLocal8Bit(program.readAllStandardError()).replace(u"\r\n"_s, u"\n"_s);
    // Checked first because an exit code means something only after a normal exit, not after a
    // crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // Lets .* run across line breaks, as the usage and version patterns span several lines.
    const auto dotAll = QRegularExpression::DotMatchesEverythingOption;
    QVERIFY2(QRegularExpression(out, dotAll).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err, dotAll).match(stdErr).hasMatch(), qPrintable(stdErr));
    // A terminal's width, whatever the language.
    for (const QString &line : QString(stdOut + stdErr).split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

void TestCommandLine::output_thatCannotBeWritten_fails_data()
{
    QTest::addColumn<QString>("option");

    QTest::newRow("--version") << u"--version"_s;
    QTest::newRow("--help") << u"--help"_s;
}

void TestCommandLine::output_thatCannotBeWritten_fails()
{
    QFETCH(QString, option);
    // A device whose every write fails for want of room.
    const QString full = u"/dev/full"_s;
    if (!QFile::exists(full))
        QSKIP("This system has no /dev/full");
    QProcess program;
    // Only standard output goes to the device; standard error stays readable for the message
    // checked below.
    program.setStandardOutputFile(full);
    QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks the other locale variables, so both the program's words and the system's
    // reason for the failure come in English.
    english.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    program.setProcessEnvironment(english);

    program.start(QStringLiteral(HTMLPAGE_EXECUTABLE), {option});

    QVERIFY(program.waitForFinished(20000));
    // A short text may sit in a buffer until it is flushed, so the status has to take in a failure
    // that shows only then.
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             u"htmlpage: cannot write the output: No space left on device\n"_s);
}

// Runs the tests under QCoreApplication, so they need no display themselves.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
