// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at every step it takes, as a crash or a kill would stop it:
// afterwards the page is whole, old or new, or a whole copy of the earlier
// page is where the README says to look; a save killed while it writes a
// new file leaves nothing behind. Asked to end instead, a save in place
// ends once the page is whole, leaving nothing.

#include "page.h"

#include "files.h"
#include "scratchmount.h"
#include "syscalls.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using syscalls::Call;

namespace {

using Calls = QList<Call>;

// Every step that changes something on disk.
const Calls EveryStep{Call::Write, Call::Sync,   Call::Truncate, Call::Allocate,    Call::Rename,
                      Call::Link,  Call::Unlink, Call::Chmod,    Call::SetAttribute};

enum class Scene {
    Replace,
    NewPage,
    InPlaceSecondName,
    InPlaceFolderTakesNoNewFile, // saved by nobody: needs root to set up
};

const QString NewText = QString(3 << 20, u'н');

QByteArray earlierBytes()
{
    return QByteArray(5 << 19, 'e');
}

enum class Outcome { Completed, Killed, Failed };

// Runs `save` in a child process: its status, as waitpid gives it. The
// child exits with 0 once `save` returns, with 1 where it throws.
int statusOfChild(const std::function<void()> &save)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            save();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

bool exitedWithZero(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a save in a child process that kills itself right before the
// `crashAt`-th of the calls named (a write first writes half of its bytes).
Outcome saveKilledAt(const QString &path, const Calls &calls, int crashAt, bool asNobody)
{
    const int status = statusOfChild([&] {
        std::optional<AsUnprivilegedUser> nobody;
        if (asNobody && !nobody.emplace().permissionsApply())
            ::_exit(3);
        int seen = 0;
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (!calls.contains(event.call) || ++seen < crashAt)
                return;
            if (event.call == Call::Write)
                syscalls::writeHalf(event);
            ::raise(SIGKILL);
        });
        page::WritePage(path, NewText);
    });
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Outcome::Killed;
    return exitedWithZero(status) ? Outcome::Completed : Outcome::Failed;
}

// The copies of the earlier page a killed save left, with their bytes.
QMap<QString, QByteArray> copiesIn(const QStringList &folders)
{
    QMap<QString, QByteArray> copies;
    for (const QString &folder : folders) {
        for (const QString &entry : entriesOf(folder)) {
            if (entry.endsWith(u".bak"_s))
                copies.insert(folder + u'/' + entry, readBytes(folder + u'/' + entry));
        }
    }
    return copies;
}

// Runs a save in place in a child process that sends itself `signal` right
// before the `signalAt`-th of EveryStep, the call then made as it was; the
// page's folder takes no new file, so the copy goes to the state folder.
// Whether the signal ended the child, or it was never sent.
enum class Ended { BySignal, NotSent, Otherwise };
Ended saveSignalledAt(const QString &path, const QString &text, int signal, int signalAt)
{
    const int status = statusOfChild([&] {
        for (const int request : {SIGTERM, SIGHUP, SIGINT})
            std::signal(request, SIG_DFL); // as the program has them
        struct stat folder;
        if (::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) != 0)
            ::_exit(3);
        int seen = 0;
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            struct stat opened;
            if (event.call == Call::Open && (event.flags & (O_CREAT | O_TMPFILE))
                && ::fstat(event.fd, &opened) == 0 && opened.st_ino == folder.st_ino
                && opened.st_dev == folder.st_dev)
                event.refuse(EACCES);
            if (EveryStep.contains(event.call) && ++seen == signalAt)
                ::raise(signal);
        });
        page::WritePage(path, text);
    });
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal)
        return Ended::BySignal;
    return exitedWithZero(status) ? Ended::NotSent : Ended::Otherwise;
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedAtAnyStep_pageOrCopyWhole_data();
    void killedAtAnyStep_pageOrCopyWhole();
    void endRequestedAtAnyStep_waitsForAWholePage_data();
    void endRequestedAtAnyStep_waitsForAWholePage();
};

void TestCrash::killedAtAnyStep_pageOrCopyWhole_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<Calls>("crashPoints");

    // A new file has no name until it is whole: killed while it is written,
    // it leaves nothing.
    QTest::newRow("replace, killed while the new file is written")
        << Scene::Replace << Calls{Call::Write};
    QTest::newRow("new page, killed while it is written") << Scene::NewPage << Calls{Call::Write};
    QTest::newRow("in place (second name), killed at any step")
        << Scene::InPlaceSecondName << EveryStep;
    QTest::newRow("in place (folder takes no new file), killed at any step")
        << Scene::InPlaceFolderTakesNoNewFile << EveryStep;
}

void TestCrash::killedAtAnyStep_pageOrCopyWhole()
{
    QFETCH(Scene, scene);
    QFETCH(Calls, crashPoints);
    const bool asNobody = scene == Scene::InPlaceFolderTakesNoNewFile;
    if (asNobody && geteuid() != 0)
        QSKIP("Saving as another user needs root");
    QTemporaryDir dir;
    QTemporaryDir state;
    QTemporaryDir temporary; // open to nobody, as the system's is
    QVERIFY(dir.isValid() && state.isValid() && temporary.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(temporary.path()).constData(), 01777), 0);
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QByteArray systemTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restoreTemporary = qScopeGuard([&] {
        if (systemTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", systemTemporary);
    });
    const QString folder = dir.filePath(u"site"_s);
    const QString path = folder + u"/index.html"_s;
    const QByteArray earlier = earlierBytes();
    const QByteArray saved = withByteOrderMark(NewText);
    const QStringList copyFolders{folder, state.path() + u"/htmlpage"_s};

    // The scene again, before each kill.
    const auto setUp = [&] {
        QDir(folder).removeRecursively();
        QDir(state.path() + u"/htmlpage"_s).removeRecursively();
        QDir().mkpath(folder);
        if (scene != Scene::NewPage && !writeBytes(path, earlier))
            return false;
        if (scene == Scene::InPlaceSecondName && !hardLinkBeside(path, u"other.html"_s))
            return false;
        if (asNobody) // the page writable, the folder not; the state folder the saver's
            return ::chmod(QFile::encodeName(path).constData(), 0666) == 0
                && ::chmod(QFile::encodeName(folder).constData(), 0555) == 0
                && ::chown(QFile::encodeName(state.path()).constData(), AsUnprivilegedUser::Nobody,
                           AsUnprivilegedUser::Nobody)
                == 0;
        return true;
    };

    int crashAt = 1;
    for (;; ++crashAt) {
        QVERIFY(setUp());
        const QStringList entries = entriesOf(folder);
        const Outcome outcome = saveKilledAt(path, crashPoints, crashAt, asNobody);
        QVERIFY2(outcome != Outcome::Failed,
                 qPrintable(u"the save failed at step %1"_s.arg(crashAt)));
        const QByteArray page = readBytes(path);
        if (outcome == Outcome::Completed) {
            QCOMPARE(page, saved);
            QCOMPARE(entriesOf(folder),
                     scene == Scene::NewPage ? QStringList{u"index.html"_s} : entries);
            break;
        }
        const QString where = u"killed at step %1"_s.arg(crashAt);
        if (scene == Scene::Replace || scene == Scene::NewPage) {
            QVERIFY2(page == (scene == Scene::NewPage ? QByteArray() : earlier), qPrintable(where));
            QVERIFY2(entriesOf(folder) == entries,
                     qPrintable(where + u": "_s + entriesOf(folder).join(u' ')));
            continue;
        }
        const QMap<QString, QByteArray> copies = copiesIn(copyFolders);
        QVERIFY2(
            page == earlier || page == saved || copies.values().contains(earlier),
            qPrintable(where + u": the page is neither old nor new, and no copy of it is whole"_s));
        // The state folder takes the copy: nothing is made in the temporary
        // folder, to be left there by a kill.
        QVERIFY2(entriesOf(temporary.path()).isEmpty(),
                 qPrintable(where + u": "_s + entriesOf(temporary.path()).join(u' ')));
    }
    // The hook did kill it, at each step up to the save's last.
    QVERIFY2(crashAt > 2, qPrintable(u"completed once killed at step %1"_s.arg(crashAt)));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

void TestCrash::endRequestedAtAnyStep_waitsForAWholePage_data()
{
    QTest::addColumn<ScratchMount::Kind>("fileSystem");
    QTest::addColumn<int>("signal");

    const std::pair<const char *, int> requests[] = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const auto &[name, signal] : requests) {
        QTest::addRow("ext4, %s", name) << ScratchMount::Ext4 << signal;
        QTest::addRow("FAT, %s", name) << ScratchMount::Fat << signal;
    }
}

// A logout, a closed terminal or Ctrl+C during a save in place: the page is
// whole afterwards, old or new, with no copy left to recover it from, and
// the request still ends the program.
void TestCrash::endRequestedAtAnyStep_waitsForAWholePage()
{
    QFETCH(ScratchMount::Kind, fileSystem);
    QFETCH(int, signal);
    ScratchMount mount(fileSystem);
    REQUIRE_MOUNT(mount);
    // On a disk, where a copy of a page on either may go.
    QTemporaryDir state(QDir::currentPath() + u"/state-XXXXXX"_s);
    QVERIFY(state.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QString path = mount.filePath(u"index.html"_s);
    // Written in two slices; small enough for FUSE's FAT to write a few
    // dozen times over.
    const QString text = QString((1 << 20) + 1000, u'x');
    const QByteArray earlier(1 << 18, 'e');
    const QByteArray saved = withByteOrderMark(text);
    // Made anew each time: FUSE's FAT fails a write after an open that
    // truncated a file this long.
    const auto setUp = [&] {
        return (!QFile::exists(path) || QFile::remove(path)) && writeBytes(path, earlier);
    };
    QVERIFY(setUp());
    const QStringList entries = entriesOf(mount.path()); // lost+found too, on ext4

    int signalAt = 1;
    for (;; ++signalAt) {
        QVERIFY(setUp());
        const Ended ended = saveSignalledAt(path, text, signal, signalAt);
        const QString where = u"signalled at step %1"_s.arg(signalAt);
        QVERIFY2(ended != Ended::Otherwise, qPrintable(where + u": not ended by the signal"_s));
        const QByteArray page = readBytes(path);
        QVERIFY2(page == earlier || page == saved,
                 qPrintable(where + u": the page is not whole"_s));
        QVERIFY2(entriesOf(mount.path()) == entries,
                 qPrintable(where + u": "_s + entriesOf(mount.path()).join(u' ')));
        QVERIFY2(entriesOf(state.path()).isEmpty(),
                 qPrintable(where + u": "_s + entriesOf(state.path()).join(u' ')));
        if (ended == Ended::NotSent) {
            QCOMPARE(page, saved);
            break;
        }
    }
    QVERIFY2(signalAt > 2, qPrintable(u"completed once signalled at step %1"_s.arg(signalAt)));
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
