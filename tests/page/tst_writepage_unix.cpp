// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include "files.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "filesizelimit.h"
#include "systemreason.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// The page file where POSIX systems differ: special files, symbolic links,
// and a disk that fills midway (a file size limit, which binds root too).

using namespace Qt::Literals::StringLiterals;
using namespace page;

class TestWritePageUnix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void specialFiles_refused_data();
    void specialFiles_refused();
    void writePage_throughLinks_landsWhereTheyLead_data();
    void writePage_throughLinks_landsWhereTheyLead();
    void writePage_failingMidway_keepsEarlierFile_data();
    void writePage_failingMidway_keepsEarlierFile();
    void linkChain_asLongAsTheKernelFollows_data();
    void linkChain_asLongAsTheKernelFollows();
    void relativeName_workingFolderGone_refused();
    void relativeName_workingFolderDeep_landsThereAndOpens();
    void relativeName_workingFolderUnreachable_refused();
};

namespace {

// What each entry of a folder is (file, folder, link, pipe, ...), without
// opening any: reading a pipe would block.
QMap<QString, QString> kindsIn(const QString &folder)
{
    QMap<QString, QString> kinds;
    for (const QString &name : entriesOf(folder)) {
        struct stat status;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        kinds.insert(name,
                     ::lstat(path.constData(), &status) == 0 ? QString::number(status.st_mode, 8)
                                                             : u"?"_s);
    }
    return kinds;
}

bool makeSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    qstrcpy(address.sun_path, name.constData());
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(handle, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(handle);
    return bound;
}

bool makeLink(const QString &link, const QString &target)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
        == 0;
}

} // namespace

void TestWritePageUnix::specialFiles_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opening"); // opened as a page, not saved to
    QTest::addColumn<int>("error"); // the system's; 0: not a regular file (the program's reason)

    // Something is there, and it is no page: it is left as it is, and it is
    // never opened, which for a pipe would block.
    struct Case
    {
        const char *row;
        const char16_t *name;
        int writing, opening;
    };
    const Case cases[] = {{"named pipe", u"pipe.html", 0, 0},
                          {"socket", u"socket.html", 0, 0},
                          {"character device", u"device.html", 0, 0},
                          {"link to a named pipe", u"to-pipe.html", 0, 0},
                          {"link to a device", u"to-device.html", 0, 0},
                          {"link to itself", u"self.html", ELOOP, ELOOP},
                          {"two links to each other", u"loop-a.html", ELOOP, ELOOP},
                          {"link to a folder", u"to-folder.html", EISDIR, EISDIR}};
    for (const Case &c : cases) {
        QTest::addRow("saving over a %s", c.row)
            << QString::fromUtf16(c.name) << false << c.writing;
        QTest::addRow("opening a %s", c.row) << QString::fromUtf16(c.name) << true << c.opening;
    }
}

void TestWritePageUnix::specialFiles_refused()
{
    QFETCH(QString, name);
    QFETCH(bool, opening);
    QFETCH(int, error);
    QTemporaryDir dir;
    const auto at = [&](const QString &entry) { return dir.filePath(entry); };
    QCOMPARE(::mkfifo(QFile::encodeName(at(u"pipe.html"_s)).constData(), 0644), 0);
    QVERIFY(makeSocket(at(u"socket.html"_s)));
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    // A device of the test's own, a copy of /dev/null: were it replaced, the
    // machine's own would be untouched.
    const bool device =
        ::mknod(QFile::encodeName(at(u"device.html"_s)).constData(), S_IFCHR | 0666, makedev(1, 3))
        == 0;
    QVERIFY(makeLink(at(u"to-pipe.html"_s), u"pipe.html"_s));
    QVERIFY(makeLink(at(u"to-device.html"_s), u"device.html"_s));
    QVERIFY(makeLink(at(u"self.html"_s), u"self.html"_s));
    QVERIFY(makeLink(at(u"loop-a.html"_s), u"loop-b.html"_s));
    QVERIFY(makeLink(at(u"loop-b.html"_s), u"loop-a.html"_s));
    QVERIFY(makeLink(at(u"to-folder.html"_s), at(u"folder"_s)));
    if (name.contains(u"device"_s)) {
        if (::geteuid() != 0)
            QSKIP("Making a device node needs root");
        QVERIFY2(device, "root could not make a device node here");
    }
    const QMap<QString, QString> before = kindsIn(dir.path());

    if (opening) {
        const QString reason = error ? systemReason(error) : message::reason::NotARegularFileToOpen;
        QCOMPARE(failureToOpen(at(name)), message::cannotOpen(at(name), reason));
    } else {
        QCOMPARE(failureOf(at(name), u"page"_s),
                 error ? message::cannotCreate(at(name), error)
                       : message::cannotCreate(at(name), message::reason::NotARegularFile));
    }
    QCOMPARE(kindsIn(dir.path()), before);
}

void TestWritePageUnix::writePage_throughLinks_landsWhereTheyLead_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("pointsTo");
    QTest::addColumn<QString>("landsIn");

    QTest::newRow("link to a page") << u"link.html"_s << u"page.html"_s << u"page.html"_s;
    QTest::newRow("dangling link makes the file")
        << u"link.html"_s << u"new.html"_s << u"new.html"_s;
    QTest::newRow("relative link into a folder")
        << u"link.html"_s << u"sub/page.html"_s << u"sub/page.html"_s;
    QTest::newRow("link in a folder, relative to it")
        << u"sub/link.html"_s << u"../page.html"_s << u"page.html"_s;
    QTest::newRow("link to a link to a page")
        << u"link.html"_s << u"to-page.html"_s << u"page.html"_s;
}

void TestWritePageUnix::writePage_throughLinks_landsWhereTheyLead()
{
    QFETCH(QString, link);
    QFETCH(QString, pointsTo);
    QFETCH(QString, landsIn);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    QVERIFY(writeBytes(dir.filePath(u"page.html"_s), "old page"));
    QVERIFY(writeBytes(dir.filePath(u"sub/page.html"_s), "old page"));
    QVERIFY(makeLink(dir.filePath(u"to-page.html"_s), u"page.html"_s));
    QVERIFY(makeLink(dir.filePath(link), pointsTo));

    WritePage(dir.filePath(link), u"new"_s);

    QCOMPARE(readBytes(dir.filePath(landsIn)),
             QByteArray("\xEF\xBB\xBF"
                        "new"));
    QVERIFY(QFileInfo(dir.filePath(link)).isSymLink());
    QCOMPARE(QFileInfo(dir.filePath(link)).symLinkTarget(),
             QDir::cleanPath(QFileInfo(dir.filePath(link)).dir().absoluteFilePath(pointsTo)));
    QVERIFY(!QFileInfo(dir.filePath(landsIn)).isSymLink());
}

void TestWritePageUnix::writePage_failingMidway_keepsEarlierFile_data()
{
    QTest::addColumn<bool>("hardLinked");

    QTest::newRow("replaced through a new file") << false;
    // A page with a second name is written in place: room for the new page
    // is taken before its first byte is written.
    QTest::newRow("written in place (second name)") << true;
}

void TestWritePageUnix::writePage_failingMidway_keepsEarlierFile()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    const QByteArray earlier(100000, 'e');
    QVERIFY(writeBytes(path, earlier));
    if (hardLinked)
        QVERIFY(hardLinkBeside(path, u"other"_s));
    const QStringList entries = entriesOf(dir.path());

    {
        const FileSizeLimit limit(150000);
        QVERIFY(limit.isActive());
        QCOMPARE(failureOf(path, QString(100000, u'н')), message::StreamWriteError);
    }

    QCOMPARE(readBytes(path), earlier);
    QCOMPARE(entriesOf(dir.path()), entries);
}

void TestWritePageUnix::linkChain_asLongAsTheKernelFollows_data()
{
    QTest::addColumn<int>("links");
    QTest::addColumn<bool>("saved");

    // The kernel follows 40 links on a path, no more (ELOOP).
    QTest::newRow("a chain of 40 links") << 40 << true;
    QTest::newRow("a chain of 41 links") << 41 << false;
}

void TestWritePageUnix::linkChain_asLongAsTheKernelFollows()
{
    QFETCH(int, links);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(u"page.html"_s), "earlier"));
    for (int i = 1; i <= links; ++i)
        QVERIFY(makeLink(dir.filePath(u"link%1"_s.arg(i)),
                         i == 1 ? u"page.html"_s : u"link%1"_s.arg(i - 1)));
    const QString path = dir.filePath(u"link%1"_s.arg(links));

    QCOMPARE(failureOf(path, u"new"_s), saved ? QString() : message::cannotCreate(path, ELOOP));

    QCOMPARE(readBytes(dir.filePath(u"page.html"_s)),
             saved ? QByteArray("\xEF\xBB\xBF"
                                "new")
                   : QByteArray("earlier"));
}

// A relative name is the working folder's: where that was removed, Qt names
// the folder "" and "page" would be "/page.html". Refused instead, and no
// file made anywhere.
void TestWritePageUnix::relativeName_workingFolderGone_refused()
{
    const QString working = QDir::currentPath();
    QTemporaryDir gone;
    const QString name = u"htmlpage-test-"_s + QFileInfo(gone.path()).fileName();
    QVERIFY(QDir::setCurrent(gone.path()));
    QVERIFY(gone.remove());

    const QString saving = failureOf(name + u".html"_s, u"page"_s);
    QString opening;
    try {
        ReadPage(name + u".html"_s);
    } catch (const Error &error) {
        opening = error.message();
    }
    QDir::setCurrent(working);

    const QString why = message::reason::WorkingFolderUnnamed(systemReason(ENOENT));
    QCOMPARE(saving, message::cannotCreate(name + u".html"_s, why));
    QCOMPARE(opening, message::cannotOpen(name + u".html"_s, why));
    QVERIFY(!QFileInfo::exists(u"/"_s + name + u".html"_s));
}

// Deeper than PATH_MAX: the system names the folder all the same, given
// room, and the page lands there, never in "/", and opens again.
void TestWritePageUnix::relativeName_workingFolderDeep_landsThereAndOpens()
{
    const QString working = QDir::currentPath();
    QTemporaryDir top;
    QVERIFY(QDir::setCurrent(top.path()));
    const QString level(200, u'd');
    for (int depth = 0; depth < 25; ++depth)
        QVERIFY(QDir().mkdir(level) && QDir::setCurrent(level));
    const QString name = u"htmlpage-test-"_s + QFileInfo(top.path()).fileName();

    const QString failure = failureOf(name + u".html"_s, u"page"_s);
    const bool landed = ::access((name + u".html"_s).toUtf8().constData(), F_OK) == 0;
    // And opened again: every page saved opens.
    QString opened;
    try {
        opened = ReadPage(name + u".html"_s);
    } catch (const Error &error) {
        opened = error.message();
    }
    // Removed from the inside: a path this long is past what the system
    // takes whole.
    QFile::remove(name + u".html"_s);
    for (int depth = 0; depth < 25; ++depth)
        QVERIFY(QDir::setCurrent(u".."_s) && QDir().rmdir(level));
    QDir::setCurrent(working);

    QCOMPARE(failure, QString());
    QVERIFY(landed);
    QCOMPARE(opened, u"page"_s);
    QVERIFY(!QFileInfo::exists(u"/"_s + name + u".html"_s));
}

// A working folder inside one the saver may not search: the system still
// names it, but no path reaches it. Refused as unnamed, for that reason.
void TestWritePageUnix::relativeName_workingFolderUnreachable_refused()
{
    const QString working = QDir::currentPath();
    QTemporaryDir top;
    QVERIFY(QDir(top.path()).mkpath(u"closed/inside"_s));
    QVERIFY(QDir::setCurrent(top.filePath(u"closed/inside"_s)));
    // Closed to all once inside it: to nobody (where root saves as nobody)
    // and to its owner alike (where a user runs the test).
    const QByteArray closed = QFile::encodeName(top.filePath(u"closed"_s));
    QCOMPARE(::chmod(closed.constData(), 0), 0);

    const QString failure = failureAsNobody(u"page.html"_s, u"page"_s);
    QCOMPARE(::chmod(closed.constData(), 0700), 0);
    QDir::setCurrent(working);

    QCOMPARE(failure,
             message::cannotCreate(u"page.html"_s,
                                   message::reason::WorkingFolderUnnamed(systemReason(EACCES))));
    QCOMPARE(entriesOf(top.filePath(u"closed/inside"_s)), QStringList());
}

QTEST_GUILESS_MAIN(TestWritePageUnix)
#include "tst_writepage_unix.moc"
