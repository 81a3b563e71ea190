// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on the file systems people keep pages on besides a Linux disk:
// FAT and exFAT (USB sticks, SD cards), which have no hard links, no
// O_TMPFILE and no rename flags; what saves there leave behind; a page that
// is a mount point of its own; a folder the saver may write but not read.

#include "page.h"

#include "files.h"
#include "messages.h"
#include "savefailure.h"
#include "scratchmount.h"
#include "syscalls.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace page;

namespace {

const QString NewText = u"<p>страница</p>"_s;
const QByteArray NewBytes = withByteOrderMark(NewText);

} // namespace

class TestSaveMedia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fatAndExfat_newAndReplacedPages_data();
    void fatAndExfat_newAndReplacedPages();
    void staleHiddenFiles_goneAfterTheNextSave();
    void hiddenFile_neverOneSomeonePlanted();
    void mountPoint_writtenInPlace();
    void folderNotReadable_syncedThroughItsFileSystem();
    void folderSyncFails_saysSo();
    void pageKeepsChanging_saysSo();
};

void TestSaveMedia::fatAndExfat_newAndReplacedPages_data()
{
    QTest::addColumn<int>("fileSystem"); // a ScratchMount::Kind
    QTest::addColumn<bool>("existing");

    QTest::newRow("FAT, a new page") << int(ScratchMount::Fat) << false;
    QTest::newRow("FAT, replacing a page") << int(ScratchMount::Fat) << true;
    QTest::newRow("exFAT, a new page") << int(ScratchMount::Exfat) << false;
    QTest::newRow("exFAT, replacing a page") << int(ScratchMount::Exfat) << true;
}

void TestSaveMedia::fatAndExfat_newAndReplacedPages()
{
    QFETCH(int, fileSystem);
    QFETCH(bool, existing);
    ScratchMount mount{ScratchMount::Kind(fileSystem)};
    REQUIRE_MOUNT(mount);
    const QString path = mount.filePath(u"index.html"_s);
    if (existing)
        QVERIFY(writeBytes(path, "earlier"));

    QCOMPARE(failureOf(path, NewText), QString());

    QCOMPARE(readBytes(path), NewBytes);
    QCOMPARE(entriesOf(mount.path()), QStringList{u"index.html"_s});
    // And saved again, now over itself.
    QCOMPARE(failureOf(path, NewText + NewText), QString());
    QCOMPARE(readBytes(path), withByteOrderMark(NewText + NewText));
    QCOMPARE(entriesOf(mount.path()), QStringList{u"index.html"_s});
}

// A save killed on a file system without O_TMPFILE leaves its hidden file:
// the next save into the folder removes it, but not one a save still
// holds, nor another user's.
void TestSaveMedia::staleHiddenFiles_goneAfterTheNextSave()
{
    ScratchMount mount(ScratchMount::Fat);
    REQUIRE_MOUNT(mount);
    QVERIFY(writeBytes(mount.filePath(u".htmlpage-stale"_s), "left by a killed save"));
    QVERIFY(writeBytes(mount.filePath(u".htmlpage-held"_s), "a save is writing it"));
    const int held =
        ::open(QFile::encodeName(mount.filePath(u".htmlpage-held"_s)).constData(), O_RDONLY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);

    const QString failure = failureOf(mount.filePath(u"index.html"_s), NewText);
    ::close(held);

    QCOMPARE(failure, QString());
    QCOMPARE(entriesOf(mount.path()), QStringList({u".htmlpage-held"_s, u"index.html"_s}));
}

// Without O_TMPFILE the new page is first a hidden file of a random name:
// one someone else puts under that very name is never opened, let alone
// written.
void TestSaveMedia::hiddenFile_neverOneSomeonePlanted()
{
    if (::geteuid() != 0)
        QSKIP("Planting another user's file needs root");
    QTemporaryDir dir;
    QString planted;
    const syscalls::HookGuard hook([&](const syscalls::Event &event) {
        if (event.call != syscalls::Call::Open)
            return;
        if ((event.flags & O_TMPFILE) == O_TMPFILE) {
            event.refuse(EOPNOTSUPP); // as on FAT
        } else if ((event.flags & O_CREAT) && event.name.startsWith(".htmlpage-")
                   && planted.isEmpty()) {
            planted = dir.filePath(QFile::decodeName(event.name));
            QVERIFY(writeBytes(planted, "planted")
                    && ::chown(QFile::encodeName(planted).constData(), 4242, 4242) == 0);
        }
    });

    QCOMPARE(failureOf(dir.filePath(u"index.html"_s), NewText), QString());

    QVERIFY(!planted.isEmpty());
    QCOMPARE(readBytes(planted), QByteArray("planted"));
    QCOMPARE(readBytes(dir.filePath(u"index.html"_s)), NewBytes);
    QCOMPARE(entriesOf(dir.path()), QStringList({QFileInfo(planted).fileName(), u"index.html"_s}));
}

// A file bind-mounted over the page's name cannot be replaced by another:
// it is written in place, and the file mounted there takes the new page.
void TestSaveMedia::mountPoint_writtenInPlace()
{
    if (!ScratchMount::canMount())
        QSKIP("A bind mount needs root");
    QTemporaryDir dir;
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QString source = dir.filePath(u"source.html"_s);
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(source, "earlier") && writeBytes(path, "hidden below"));
    QCOMPARE(::mount(QFile::encodeName(source).constData(), QFile::encodeName(path).constData(),
                     nullptr, MS_BIND, nullptr),
             0);

    const QString failure = failureOf(path, NewText);
    const QByteArray mounted = readBytes(path);
    QCOMPARE(::umount(QFile::encodeName(path).constData()), 0);

    QCOMPARE(failure, QString());
    QCOMPARE(mounted, NewBytes);
    QCOMPARE(readBytes(source), NewBytes);
    QCOMPARE(readBytes(path), QByteArray("hidden below"));
    QCOMPARE(entriesOf(dir.path()), QStringList({u"index.html"_s, u"source.html"_s}));
}

// Mode 0333: the saver may make files there but not open the folder to
// sync it. The new name reaches the disk through its file system.
void TestSaveMedia::folderNotReadable_syncedThroughItsFileSystem()
{
    if (::geteuid() != 0)
        QSKIP("Saving as another user needs root");
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0333), 0);
    const QString path = dir.filePath(u"index.html"_s);
    QStringList steps;
    QString failure;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (event.call == syscalls::Call::Link || event.call == syscalls::Call::Rename)
                steps << u"name"_s;
            if (event.call == syscalls::Call::SyncFileSystem)
                steps << u"file system synced"_s;
        });
        failure = failureAsNobody(path, NewText);
    }
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);

    QCOMPARE(failure, QString());
    QCOMPARE(steps, QStringList({u"name"_s, u"file system synced"_s}));
    QCOMPARE(readBytes(path), NewBytes);
}

// A folder whose sync fails: the page's name may not survive a power cut,
// and the save says so.
void TestSaveMedia::folderSyncFails_saysSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    const syscalls::HookGuard hook([&](const syscalls::Event &event) {
        if (event.call == syscalls::Call::Sync && syscalls::isFolder(event.fd))
            event.refuse(EIO);
    });

    QCOMPARE(failureOf(path, NewText), message::StreamWriteError);
}

// Renamed over again and again while it is saved, by someone else: the
// save gives up, and says why.
void TestSaveMedia::pageKeepsChanging_saysSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, "earlier"));
    int swaps = 0;
    const syscalls::HookGuard hook([&](const syscalls::Event &event) {
        if (event.call == syscalls::Call::Open
            && QFile::decodeName(event.name) == u"index.html"_s) {
            const QString other = dir.filePath(u"other"_s);
            swaps += writeBytes(other, "another page " + QByteArray::number(swaps))
                && ::rename(QFile::encodeName(other).constData(),
                            QFile::encodeName(path).constData())
                    == 0;
        }
    });

    QCOMPARE(failureOf(path, NewText), message::cannotCreate(path, message::reason::KeptChanging));
    QVERIFY(swaps >= 3);
    QVERIFY(readBytes(path).startsWith("another page"));
}

QTEST_GUILESS_MAIN(TestSaveMedia)
#include "tst_savemedia.moc"
