// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at every step it takes, as a crash or a kill would stop it:
// afterwards the page is whole, old or new, or a whole copy of the earlier
// page is where the README says to look; a save killed while it writes a
// new file leaves nothing behind.

#include "page.h"

#include "files.h"
#include "syscalls.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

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

// Runs a save in a child process that kills itself right before the
// `crashAt`-th of the calls named (a write first writes half of its bytes).
Outcome saveKilledAt(const QString &path, const Calls &calls, int crashAt, bool asNobody)
{
    const pid_t child = ::fork();
    if (child == 0) {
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
        try {
            page::WritePage(path, NewText);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Outcome::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Completed : Outcome::Failed;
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

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedAtAnyStep_pageOrCopyWhole_data();
    void killedAtAnyStep_pageOrCopyWhole();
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

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
