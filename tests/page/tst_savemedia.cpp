// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on the file systems people keep pages on besides a Linux disk:
// FAT and exFAT (USB sticks, SD cards), which have no hard links, no
// O_TMPFILE and no rename flags; what saves there leave behind; a page that
// is a mount point of its own; a folder the saver may write but not read.

#include "page.h"

#include "copyfolders.h"
#include "files.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "scratchmount.h"
#include "syscalls.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace page;

namespace {

const QString NewText = u"<p>страница</p>"_s;
const QByteArray NewBytes = withByteOrderMark(NewText);
const QString KilledSavesText = u"<p>убитое сохранение</p>"_s;
const QByteArray KilledSavesBytes = withByteOrderMark(KilledSavesText);

// How a file system with no O_TMPFILE and no hard links answers: as FAT
// does in the kernel or, where `noRenameFlags`, as FUSE's FAT does.
void actAsFat(const syscalls::Event &event, bool noRenameFlags)
{
    if (event.call == syscalls::Call::Open && (event.flags & O_TMPFILE) == O_TMPFILE)
        event.refuse(EOPNOTSUPP);
    else if (event.call == syscalls::Call::Link)
        event.refuse(EPERM);
    else if (noRenameFlags && event.call == syscalls::Call::Rename && event.flags != 0)
        event.refuse(EINVAL);
}

enum class Scene {
    KilledRecording, // stopped before the record of its hidden file was written
    KilledWriting, // a new page's hidden file, stopped at its first sync
    KilledNaming, // stopped after its placeholder took the name, before the rename
    LookalikePage, // a page of the user's named like a hidden file
};

// Starts a save of `path` in a child, on FUSE's FAT as actAsFat has it, and
// sends it `signal` at the step `scene` names: the child, stopped or
// killed; -1 where it got no further.
pid_t saveStoppedAt(const QString &path, Scene scene, int signal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            actAsFat(event, true);
            const bool there = scene == Scene::KilledRecording ? event.call == syscalls::Call::Write
                : scene == Scene::KilledWriting
                ? event.call == syscalls::Call::Sync
                : event.call == syscalls::Call::Rename && event.flags == 0 && event.name == name;
            if (there)
                ::raise(signal);
        });
        try {
            page::WritePage(path, KilledSavesText);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    return WIFSTOPPED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ? child : -1;
}

// The hidden file a save of `path` killed at `scene`'s step left.
QString leftoverOfKilledSave(const QString &path, Scene scene)
{
    const QString folder = QFileInfo(path).path();
    if (saveStoppedAt(path, scene, SIGKILL) < 0)
        return {};
    const QStringList left = entriesOf(folder).filter(u".htmlpage-"_s);
    return left.size() == 1 ? left.constFirst() : QString();
}

// The saver's state folder, where saves record their hidden files and keep
// copies of pages written in place: a new one for each test, on the disk
// the build is on (the temporary folder may be in memory), and the
// environment as it was afterwards.
class StateFolder
{
public:
    StateFolder() { qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path())); }
    ~StateFolder()
    {
        if (m_before.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", m_before);
    }
    QString copies() const { return QDir(m_dir.path()).canonicalPath() + u"/htmlpage"_s; }
    QStringList records() const { return entriesOf(m_dir.filePath(u"htmlpage"_s)); }

private:
    QByteArray m_before = qgetenv("XDG_STATE_HOME");
    QTemporaryDir m_dir{QDir::currentPath() + u"/state-XXXXXX"_s};
};

} // namespace

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(syscalls::Call)

class TestSaveMedia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fatAndExfat_newAndReplacedPages_data();
    void fatAndExfat_newAndReplacedPages();
    void fat_nameTakenOrRenameFailing_data();
    void fat_nameTakenOrRenameFailing();
    void hiddenFiles_onlyKilledSavesOwnGo_data();
    void hiddenFiles_onlyKilledSavesOwnGo();
    void hiddenFile_ofARunningSave_stays();
    void hiddenFile_neverOneSomeonePlanted();
    void mountPoint_writtenInPlace_data();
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
    if (!mount.renamesOntoAName())
        QSKIP("Replacing a page needs a file system that renames onto a name, and this FUSE "
              "driver will not");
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

// Where FAT gives a new page its name, someone else may take the name
// first, or the rename may fail: the save is refused with the system's
// reason, what was planted is kept, and nothing of the save's is left.
void TestSaveMedia::fat_nameTakenOrRenameFailing_data()
{
    QTest::addColumn<bool>("noRenameFlags"); // FUSE's FAT: a placeholder first
    QTest::addColumn<syscalls::Call>("at"); // the call on the page's name
    QTest::addColumn<int>("refusal"); // that call's error; 0: a file planted before it
    QTest::addColumn<int>("reason");

    QTest::newRow("planted before the rename that replaces nothing")
        << false << syscalls::Call::Rename << 0 << EEXIST;
    QTest::newRow("planted before the placeholder") << true << syscalls::Call::Open << 0 << EEXIST;
    QTest::newRow("the rename onto the placeholder fails")
        << true << syscalls::Call::Rename << EIO << EIO;
}

void TestSaveMedia::fat_nameTakenOrRenameFailing()
{
    QFETCH(bool, noRenameFlags);
    QFETCH(syscalls::Call, at);
    QFETCH(int, refusal);
    QFETCH(int, reason);
    StateFolder state;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    bool met = false;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            actAsFat(event, noRenameFlags);
            if (met || event.refusal || event.call != at || event.name != "index.html")
                return;
            met = true;
            if (refusal)
                event.refuse(refusal);
            else
                QVERIFY(writeBytes(path, "planted"));
        });
        QCOMPARE(failureOf(path, NewText), message::cannotCreate(path, reason));
    }

    QVERIFY(met);
    QCOMPARE(entriesOf(dir.path()), refusal ? QStringList() : QStringList{u"index.html"_s});
    if (!refusal)
        QCOMPARE(readBytes(path), QByteArray("planted"));
    QCOMPARE(state.records(), QStringList());
}

// What a killed save leaves, and what only looks like it: a hidden file
// goes, or takes the name it was taking, only where a save of the saver's
// recorded it and no running save holds it; a page whose name merely looks
// like one stays, saved or not.
void TestSaveMedia::hiddenFiles_onlyKilledSavesOwnGo_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QString>("saveAs"); // after the scene, in the same folder
    QTest::addColumn<QStringList>("entries"); // the folder's afterwards
    QTest::addColumn<QString>("wholeAt"); // a name that holds the killed save's page
    QTest::addColumn<bool>("asStranger"); // the killed save's file given to another user

    const QStringList savedOnly{u"other.html"_s};
    QTest::newRow("killed before it recorded its hidden file, on FAT")
        << Scene::KilledRecording << u"other.html"_s << savedOnly << QString() << false;
    QTest::newRow("killed while its new page was written, on FAT")
        << Scene::KilledWriting << u"other.html"_s << savedOnly << QString() << false;
    QTest::newRow("killed between its placeholder and the rename: the page takes its name")
        << Scene::KilledNaming << u"other.html"_s << QStringList{u"index.html"_s, u"other.html"_s}
        << u"index.html"_s << false;
    QTest::newRow("killed while writing, the same page saved again")
        << Scene::KilledWriting << u"index.html"_s << QStringList{u"index.html"_s} << QString()
        << false;
    QTest::newRow("a page named like a hidden file")
        << Scene::LookalikePage << u"other.html"_s
        << QStringList{u".htmlpage-draft.html"_s, u"other.html"_s} << QString() << false;
    QTest::newRow("a page named like a hidden file, saved itself on FAT")
        << Scene::LookalikePage << u".htmlpage-draft.html"_s
        << QStringList{u".htmlpage-draft.html"_s} << QString() << false;
    QTest::newRow("a killed save's hidden file, since given to another user")
        << Scene::KilledWriting << u"other.html"_s << QStringList{u"<hidden>"_s, u"other.html"_s}
        << QString() << true;
}

void TestSaveMedia::hiddenFiles_onlyKilledSavesOwnGo()
{
    QFETCH(Scene, scene);
    QFETCH(QString, saveAs);
    QFETCH(QStringList, entries);
    QFETCH(QString, wholeAt);
    QFETCH(bool, asStranger);
    if (asStranger && ::geteuid() != 0)
        QSKIP("Giving a file to another user needs root");
    QTemporaryDir dir;
    const StateFolder state;
    QString hidden;
    switch (scene) {
    case Scene::KilledRecording:
        QVERIFY(saveStoppedAt(dir.filePath(u"index.html"_s), scene, SIGKILL) > 0);
        QCOMPARE(state.records().size(), 1); // made, never written
        QCOMPARE(entriesOf(dir.path()), QStringList());
        break;
    case Scene::KilledWriting:
    case Scene::KilledNaming:
        hidden = leftoverOfKilledSave(dir.filePath(u"index.html"_s), scene);
        QVERIFY(!hidden.isEmpty());
        break;
    case Scene::LookalikePage:
        QVERIFY(writeBytes(dir.filePath(u".htmlpage-draft.html"_s), "draft"));
        break;
    }
    if (asStranger)
        QCOMPARE(::chown(QFile::encodeName(dir.filePath(hidden)).constData(), 4242, 4242), 0);

    QString failure;
    {
        const syscalls::HookGuard fat([](const syscalls::Event &event) { actAsFat(event, true); });
        failure = failureOf(dir.filePath(saveAs), NewText);
    }

    QCOMPARE(failure, QString());
    QCOMPARE(readBytes(dir.filePath(saveAs)), NewBytes);
    entries.replaceInStrings(u"<hidden>"_s, hidden);
    QCOMPARE(entriesOf(dir.path()), entries);
    if (!wholeAt.isEmpty() && wholeAt != saveAs)
        QCOMPARE(readBytes(dir.filePath(wholeAt)), KilledSavesBytes);
    if (scene == Scene::LookalikePage && saveAs != u".htmlpage-draft.html"_s)
        QCOMPARE(readBytes(dir.filePath(u".htmlpage-draft.html"_s)), QByteArray("draft"));
    // A kill's record goes with its file; none is left of this save.
    QCOMPARE(state.records(), QStringList());
}

// A running save's hidden file is its own, whatever another save into the
// same folder finds meanwhile; once that save is killed, it goes.
void TestSaveMedia::hiddenFile_ofARunningSave_stays()
{
    QTemporaryDir dir;
    const StateFolder state;
    const pid_t running =
        saveStoppedAt(dir.filePath(u"index.html"_s), Scene::KilledWriting, SIGSTOP);
    QVERIFY(running > 0);
    const QStringList during = entriesOf(dir.path());

    const QString failureWhileRunning = failureOf(dir.filePath(u"other.html"_s), NewText);
    const QStringList afterOtherSave = entriesOf(dir.path());
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    const QString failureAfterKill = failureOf(dir.filePath(u"third.html"_s), NewText);

    QCOMPARE(failureWhileRunning, QString());
    QCOMPARE(failureAfterKill, QString());
    QCOMPARE(during.size(), 1); // its hidden file
    QCOMPARE(afterOtherSave, QStringList({during.constFirst(), u"other.html"_s}));
    QCOMPARE(entriesOf(dir.path()), QStringList({u"other.html"_s, u"third.html"_s}));
    QCOMPARE(state.records(), QStringList());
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
// Where the page's folder is in memory (tmpfs) and the page on a disk, the
// copy of the earlier page goes to a folder on a disk, not beside it.
void TestSaveMedia::mountPoint_writtenInPlace_data()
{
    QTest::addColumn<bool>("folderInMemory");
    QTest::newRow("in a folder on a disk") << false;
    QTest::newRow("in a folder in memory") << true;
}

void TestSaveMedia::mountPoint_writtenInPlace()
{
    QFETCH(bool, folderInMemory);
    if (!ScratchMount::canMount())
        QSKIP("A bind mount needs root");
    QTemporaryDir disk(QDir::currentPath() + u"/mounted-XXXXXX"_s);
    std::optional<ScratchMount> memory;
    if (folderInMemory) {
        memory.emplace(ScratchMount::Tmpfs);
        REQUIRE_MOUNT(*memory);
    }
    const QString folder = folderInMemory ? memory->path() : disk.path();
    const StateFolder state;
    const QString source = disk.filePath(u"source.html"_s);
    const QString path = folder + u"/index.html"_s;
    QVERIFY(writeBytes(source, "earlier") && writeBytes(path, "hidden below"));
    QCOMPARE(::mount(QFile::encodeName(source).constData(), QFile::encodeName(path).constData(),
                     nullptr, MS_BIND, nullptr),
             0);
    const auto [failure, copiesIn] = savedWithCopies([&] { return failureOf(path, NewText); });
    const QByteArray mounted = readBytes(path);
    QCOMPARE(::umount(QFile::encodeName(path).constData()), 0);

    QCOMPARE(failure, QString());
    QCOMPARE(mounted, NewBytes);
    QCOMPARE(readBytes(source), NewBytes);
    QCOMPARE(readBytes(path), QByteArray("hidden below"));
    QCOMPARE(copiesIn, QStringList{folderInMemory ? state.copies() : QDir(folder).canonicalPath()});
    QCOMPARE(entriesOf(folder),
             QStringList{u"index.html"_s}
                 + (folderInMemory ? QStringList() : QStringList{u"source.html"_s}));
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

// A folder whose sync fails: the new page has its name, which may not
// survive a power cut, and the save says so, not that the earlier page is
// there.
void TestSaveMedia::folderSyncFails_saysSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    const syscalls::HookGuard hook([&](const syscalls::Event &event) {
        if (event.call == syscalls::Call::Sync && syscalls::isFolder(event.fd))
            event.refuse(EIO);
    });

    QCOMPARE(failureOf(path, NewText), message::NameNotConfirmed);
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
