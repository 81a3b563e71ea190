// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include "backupname.h"

#include "files.h"
#include "initialtexts.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "systemreason.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTime>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "newfile.h"
#else
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace page;

class TestWritePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardFailure_inTheProgramsWords_data();
    void standardFailure_inTheProgramsWords();
    void pageFileName_data();
    void pageFileName();
    void writePage_bytes_data();
    void writePage_bytes();
    void writePage_cannotCreate_data();
    void writePage_cannotCreate();
    void writePage_longPathsAndNames_data();
    void writePage_longPathsAndNames();
    void backupName_data();
    void backupName();
    void writePage_inPlace_backupNamesTaken();
#ifdef Q_OS_WIN
    void hiddenFile_goneWithItsHandle_data();
    void hiddenFile_goneWithItsHandle();
#endif
};

namespace {

using message::cannotCreate;

} // namespace

void TestWritePage::pageFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain name") << u"index"_s << u"index.html"_s;
    QTest::newRow("full path") << u"/site/index"_s << u"/site/index.html"_s;
    QTest::newRow("already .html") << u"index.html"_s << u"index.html.html"_s;
    QTest::newRow("trailing dot") << u"page."_s << u"page..html"_s;
}

void TestWritePage::pageFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);

    QCOMPARE(PageFileName(chosen), expected);
}

void TestWritePage::writePage_bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("earlier"); // the file there before; null for none

    QTest::newRow("three empty texts") << QString() << QByteArray("\xEF\xBB\xBF") << QByteArray();
    QTest::newRow("initial page")
        << InitialHead + InitialTail
        << QByteArray(
               "\xEF\xBB\xBF"
               "<!DOCTYPE html>\r\n"
               "<html lang=\"ru\">\r\n"
               "<head>\r\n"
               "    <meta charset=\"UTF-8\">\r\n"
               "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
               "    <title>\xD0\x9F\xD1\x83\xD1\x81\xD1\x82\xD0\xB0\xD1\x8F "
               "\xD1\x81\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0</title>\r\n"
               "</head>\r\n"
               "<body>\r\n"
               "\r\n"
               "</body>\r\n"
               "</html>\r\n")
        << QByteArray();
    QTest::newRow("shorter page over a longer file leaves nothing of it")
        << u"short"_s
        << QByteArray("\xEF\xBB\xBF"
                      "short")
        << QByteArray(10000, 'x');
    QTest::newRow("Cyrillic letters take two bytes each")
        << u"<title>Пустая</title>"_s
        << QByteArray("\xEF\xBB\xBF<title>\xD0\x9F\xD1\x83\xD1\x81\xD1\x82\xD0\xB0\xD1\x8F</title>")
        << QByteArray();
    QTest::newRow("CR LF as it stands, nothing appended") << u"a\r\nb\r\n"_s
                                                          << QByteArray("\xEF\xBB\xBF"
                                                                        "a\r\nb\r\n")
                                                          << QByteArray();
    QTest::newRow("astral character takes four bytes")
        << u"😀"_s << QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80") << QByteArray();
    // Text is encoded in slices of 2^20 code units; a pair split between two
    // slices must still come out as one character.
    const QString straddling = QString((1 << 20) - 1, u'a') + u"😀b"_s;
    QTest::newRow("surrogate pair across a slice boundary")
        << straddling << withByteOrderMark(straddling) << QByteArray();
    const QString highAtBoundary = QString((1 << 20) - 1, u'a') + QChar(0xD83D);
    QTest::newRow("lone high surrogate at a slice boundary")
        << highAtBoundary
        << QByteArray("\xEF\xBB\xBF") + QByteArray((1 << 20) - 1, 'a') + QByteArray("\xEF\xBF\xBD")
        << QByteArray();
    // Slices are encoded a few at once: every one comes out, in its place,
    // over more batches than any machine encodes at once, a pair straddling
    // a slice boundary inside a batch and another between batches.
    QString slices;
    for (char16_t letter = u'а'; letter < u'а' + 9; ++letter)
        slices += QString(1 << 20, QChar(letter));
    slices.replace((1 << 20) - 1, 2, u"😀"_s);
    slices.replace(4 * (1 << 20) - 1, 2, u"😀"_s);
    QTest::newRow("many slices, each in its place")
        << slices << withByteOrderMark(slices) << QByteArray();
    // A lone surrogate is no character: it is saved as U+FFFD.
    QTest::newRow("lone high surrogate at the end") << u"a"_s + QChar(0xD83D)
                                                    << QByteArray("\xEF\xBB\xBF"
                                                                  "a\xEF\xBF\xBD")
                                                    << QByteArray();
    QTest::newRow("lone low surrogate inside") << u"a"_s + QChar(0xDE00) + u"b"_s
                                               << QByteArray("\xEF\xBB\xBF"
                                                             "a\xEF\xBF\xBD"
                                                             "b")
                                               << QByteArray();
    QTest::newRow("NUL character kept") << u"a"_s + QChar(0) + u"b"_s
                                        << QByteArray("\xEF\xBB\xBF"
                                                      "a\0b",
                                                      6)
                                        << QByteArray();
    QTest::newRow("no-break space kept") << u"a\u00A0b"_s
                                         << QByteArray("\xEF\xBB\xBF"
                                                       "a\xC2\xA0"
                                                       "b")
                                         << QByteArray();
}

void TestWritePage::writePage_bytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, earlier);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(earlier.isNull() || writeBytes(path, earlier));

    WritePage(path, text);

    QCOMPARE(readBytes(path), expected);
    QCOMPARE(entriesOf(dir.path()), QStringList{u"index.html"_s});
#ifndef Q_OS_WIN
    // A new page is any new file's: readable by all the umask lets read.
    if (earlier.isNull()) {
        const mode_t umask = ::umask(0);
        ::umask(umask);
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0666 & ~umask);
    }
#endif
}

void TestWritePage::writePage_cannotCreate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reportedPath");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder does not exist") << u"missing/index.html"_s << u"missing/index.html"_s
                                           << systemReason(SystemError::MissingFolder);
    QTest::newRow("parent is a regular file")
        << u"file/index.html"_s << u"file/index.html"_s << systemReason(SystemError::ParentIsAFile);
    QTest::newRow("target is a folder") << u"folder"_s << u"folder"_s << message::folderUnderName();
    const QString tooLong = QString(252, u'n') + u".html"_s;
    QTest::newRow("name longer than the file system allows")
        << tooLong << tooLong << systemReason(SystemError::NameTooLong);
#ifdef Q_OS_WIN // Windows takes ".." by name
    QTest::newRow("path reported clean")
        << u"folder/../missing/x"_s << u"missing/x"_s << systemReason(SystemError::MissingFolder);
#else // Linux takes ".." where the folder is: the path is reported as given
    QTest::newRow("path reported as given") << u"folder/../missing/x"_s << u"folder/../missing/x"_s
                                            << systemReason(SystemError::MissingFolder);
#endif
    // The system would read the name only up to the NUL: "file", which
    // exists. The message shows the NUL as the symbol for it.
    QTest::newRow("NUL in the name") << u"file"_s + QChar(0) + u"x.html"_s << u"file\u2400x.html"_s
                                     << systemReason(SystemError::InvalidName);
#ifdef Q_OS_WIN
    // Through "\\?\" such a name would become a file other programs
    // cannot open; without it, the device itself.
    for (const QString &device : {u"con.html"_s, u"NUL.txt.html"_s, u"com1 .html"_s,
                                  u"lpt\u00b9.html"_s, u"conout$.html"_s})
        QTest::addRow("device name %s", qPrintable(device))
            << device << device << message::reason::DeviceName;
#endif
}

void TestWritePage::writePage_cannotCreate()
{
    QFETCH(QString, name);
    QFETCH(QString, reportedPath);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(u"file"_s), "keep"));
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    const QStringList before = entriesOf(dir.path());

    QCOMPARE(failureOf(dir.filePath(name), u"page"_s),
             cannotCreate(dir.filePath(reportedPath), reason));
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(readBytes(dir.filePath(u"file"_s)), QByteArray("keep"));
}

void TestWritePage::writePage_longPathsAndNames_data()
{
    QTest::addColumn<int>("depth"); // folders of 60 characters on the way
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<bool>("secondName"); // written in place, with a copy

    // Past Windows' 260 characters of a path.
    QTest::newRow("a path of 350 characters") << 5 << 40 << false;
    QTest::newRow("a path of 350 characters, written in place") << 5 << 40 << true;
    // Its copy is named after it and the time: cut to fit 255 characters.
    QTest::newRow("a name of 250 characters, written in place") << 0 << 250 << true;
    QTest::newRow("written in place") << 0 << 20 << true;
}

void TestWritePage::writePage_longPathsAndNames()
{
    QFETCH(int, depth);
    QFETCH(int, nameLength);
    QFETCH(bool, secondName);
    QTemporaryDir dir;
    QString folder = dir.path();
    for (int i = 0; i < depth; ++i) {
        QVERIFY(QDir(folder).mkdir(QString(60, u'f')));
        folder += u'/' + QString(60, u'f');
    }
    const QString path = folder + u'/' + QString(nameLength - 5, u'n') + u".html"_s;
    QVERIFY(writeBytes(path, "earlier"));
    if (secondName)
        QVERIFY(hardLink(path, folder + u"/other"_s));

    QCOMPARE(failureOf(path, u"страница"_s), QString());

    QCOMPARE(readBytes(path), withByteOrderMark(u"страница"_s));
    if (secondName)
        QCOMPARE(readBytes(folder + u"/other"_s), withByteOrderMark(u"страница"_s));
    QCOMPARE(entriesOf(folder).size(), secondName ? 2 : 1);
}

enum class Thrown { BadAlloc, LengthError };

void TestWritePage::standardFailure_inTheProgramsWords_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<std::optional<FileAction>>("action"); // none: no file
    QTest::addColumn<QString>("reason");

    const QString memory = u"Не хватило памяти"_s;
    const QString internal = u"Внутренняя ошибка программы"_s;
    QTest::newRow("memory ran out opening")
        << Thrown::BadAlloc << std::optional(FileAction::Open) << memory;
    QTest::newRow("memory ran out saving")
        << Thrown::BadAlloc << std::optional(FileAction::Save) << memory;
    QTest::newRow("another failure saving")
        << Thrown::LengthError << std::optional(FileAction::Save) << internal;
    QTest::newRow("memory ran out, no file")
        << Thrown::BadAlloc << std::optional<FileAction>() << memory;
    QTest::newRow("another failure, no file")
        << Thrown::LengthError << std::optional<FileAction>() << internal;
}

// The standard library's failures come out in Russian, naming the file
// (made absolute) where there is one; the program's own pass as they are.
void TestWritePage::standardFailure_inTheProgramsWords()
{
    QFETCH(Thrown, thrown);
    QFETCH(std::optional<FileAction>, action);
    QFETCH(QString, reason);
    const QString name = u"page.html"_s;
    const auto fail = [&] {
        if (thrown == Thrown::BadAlloc)
            throw std::bad_alloc();
        throw std::length_error("vector");
    };

    const QString failure = action ? failureIn([&] { ActOnFile(*action, name, fail); }) : [&] {
        try {
            fail();
        } catch (const std::exception &e) {
            return StandardFailure(e).message();
        }
        return QString();
    }();

    const QString path = QDir::current().absoluteFilePath(name);
    const QString expected = !action  ? reason + u": действие не выполнено"_s
        : *action == FileAction::Open ? message::cannotOpen(path, reason)
                                      : message::cannotCreate(path, reason);
    QCOMPARE(failure, expected);
    // An Error of the program's own passes as it is.
    if (action)
        QCOMPARE(failureIn([&] { ActOnFile(*action, name, [] { throw Error(u"своё"_s); }); }),
                 u"своё"_s);
}

QTEST_GUILESS_MAIN(TestWritePage)
#include "tst_writepage.moc"

void TestWritePage::backupName_data()
{
    QTest::addColumn<QDateTime>("savedAt");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("expected");

    const QDateTime afternoon(QDate(2026, 12, 15), QTime(16, 31, 24));
    QTest::newRow("the first") << afternoon << 0 << u"index.html.2026-12-15-163124.bak"_s;
    QTest::newRow("the second this second")
        << afternoon << 1 << u"index.html.2026-12-15-163124-2.bak"_s;
    QTest::newRow("the third") << afternoon << 2 << u"index.html.2026-12-15-163124-3.bak"_s;
    QTest::newRow("every figure two digits") << QDateTime(QDate(2027, 1, 3), QTime(9, 5, 7)) << 0
                                             << u"index.html.2027-01-03-090507.bak"_s;
}

// A backup is named after the page and the time of the save, to the second.
void TestWritePage::backupName()
{
    QFETCH(QDateTime, savedAt);
    QFETCH(int, attempt);
    QFETCH(QString, expected);
    QCOMPARE(page::detail::BackupName(u"index.html"_s, savedAt, attempt), expected);
}

// Copies of the page left beside it this second (a crash's, another
// program's save) are kept, and the save takes the next free name there.
void TestWritePage::writePage_inPlace_backupNamesTaken()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, "earlier"));
    QVERIFY(hardLink(path, dir.filePath(u"other.html"_s))); // written in place
#ifdef Q_OS_WIN
    // No other folder to fall back on: the copy must go beside the page.
    const QByteArray local = qgetenv("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", QFile::encodeName(path));
    const auto restore = qScopeGuard([&] { qputenv("LOCALAPPDATA", local); });
#endif
    const QDateTime savedAt(QDate(2026, 12, 15), QTime(16, 31, 24));
    const QStringList planted{u"index.html.2026-12-15-163124.bak"_s,
                              u"index.html.2026-12-15-163124-2.bak"_s};
    for (const QString &name : planted)
        QVERIFY(writeBytes(dir.filePath(name), "a crash's copy"));

    WritePage(path, u"new"_s, savedAt);

    QCOMPARE(readBytes(path), withByteOrderMark(u"new"_s));
    QCOMPARE(readBytes(dir.filePath(u"other.html"_s)), withByteOrderMark(u"new"_s));
    for (const QString &name : std::as_const(planted))
        QCOMPARE(readBytes(dir.filePath(name)), QByteArray("a crash's copy"));
    QCOMPARE(entriesOf(dir.path()).size(), 2 + planted.size());
}

#ifdef Q_OS_WIN
// A killed program's handles close as these do: its hidden file goes with
// them, unless it was about to take a name.
void TestWritePage::hiddenFile_goneWithItsHandle_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("killed while being written") << false;
    QTest::newRow("about to take its name") << true;
}

void TestWritePage::hiddenFile_goneWithItsHandle()
{
    using page::detail::NewFile;
    QFETCH(bool, kept);
    QTemporaryDir dir;
    std::optional<NewFile> file = NewFile::create({dir.path()}, page::detail::PageMetadata());
    QVERIFY(file);
    QVERIFY(page::detail::writeAll(file->handle(), "page", 4));
    // A kill runs nothing of the program's: its handles close, and the
    // object that would have removed the file is never destroyed.
    auto *killed = new NewFile(std::move(*file));
    if (kept)
        QVERIFY(killed->close());
    else
        QVERIFY(CloseHandle(killed->handle()));

    QCOMPARE(entriesOf(dir.path()).size(), kept ? 1 : 0);
}
#endif
