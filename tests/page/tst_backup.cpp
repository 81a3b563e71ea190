// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of the earlier page that a save keeps while it writes a page in
// place (a page with a second name, say): only where a power cut cannot
// take it, in a folder no one else could have made first, owned by the
// page's owner, named in UTF-8 whatever the page's name, and gone after the
// save with the folder made for it; where it cannot go, the message says.

#include "page.h"

#include "copyfolders.h"
#include "files.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "scratchmount.h"
#include "syscalls.h"
#include "unprivileged.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace page;

namespace {

const QByteArray Earlier = QByteArray("earlier page ").repeated(1000);
const QString NewText = u"<p>новая</p>"_s;

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

// A page that must be written in place: it has a second name.
bool pageWithSecondName(const QString &path)
{
    return writeBytes(path, Earlier) && ::chmod(nameOf(path).constData(), 0666) == 0
        && hardLinkBeside(path, u"other"_s);
}

// A folder on a disk, not in the (maybe in-memory) temporary folder, and
// where another user can reach it (the build may be in a home of mode
// 0700): in /var/tmp, which is on a disk and open to all, else beside the
// build.
QString onDisk(const QString &name)
{
    const QString varTmp = u"/var/tmp"_s;
    const QString base = QFileInfo(varTmp).isDir() && ::access("/var/tmp", W_OK | X_OK) == 0
        ? varTmp
        : QDir::currentPath();
    return base + u"/htmlpage-tests-"_s + name + u"-XXXXXX"_s;
}

// Sets the environment variables the copies' folders come from, and puts
// them back.
class Environment
{
public:
    Environment() = default;
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    ~Environment()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    void set(const char *name, const QString &value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qgetenv(name));
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, nameOf(value));
    }

private:
    QMap<QByteArray, QByteArray> m_saved;
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWhereTheSaverMay_data();
    void copyWhereTheSaverMay();
    void stateFolderNotTheSaversAlone_takesNoCopy_data();
    void stateFolderNotTheSaversAlone_takesNoCopy();
    void stateFolderUnderHome_madeAndGoneAgain_data();
    void stateFolderUnderHome_madeAndGoneAgain();
    void copyName_cutAtACharacter_data();
    void copyName_cutAtACharacter();
    void copyOwner_notGivenWhereTheFileSystemCannot_data();
    void copyOwner_notGivenWhereTheFileSystemCannot();
    void copyLeft_namedInTheMessage();
    void copyNameNotConfirmed_goneAgain_data();
    void copyNameNotConfirmed_goneAgain();
    void copy_belongsToThePagesOwner();
    void pageInMemory_copyBesideIt();
};

void TestBackup::copyWhereTheSaverMay_data()
{
    QTest::addColumn<bool>("temporaryOnDisk");
    QTest::addColumn<bool>("foldersOffered");
    QTest::addColumn<QString>("refusal"); // none where the page is saved

    // $XDG_RUNTIME_DIR is a tmpfs, and so is the temporary folder: a power
    // cut would take the copy while the page is half written.
    QTest::newRow("only folders kept in memory: refused")
        << false << true << message::reason::EarlierPageNotSafeFromPowerCut;
    // Not offered: no runtime folder, and a temporary folder nobody may not
    // write to.
    QTest::newRow("no folder at all: refused")
        << true << false << message::reason::EarlierPageNotSafe;
    QTest::newRow("a temporary folder on a disk") << true << true << QString();
}

// Saved by nobody, in a folder nobody may not write to (so the copy cannot
// go beside the page), with a HOME that is not nobody's (so nothing is made
// there).
void TestBackup::copyWhereTheSaverMay()
{
    QFETCH(bool, temporaryOnDisk);
    QFETCH(bool, foldersOffered);
    QFETCH(QString, refusal);
    const bool saved = refusal.isEmpty();
    ScratchMount runtime(ScratchMount::Tmpfs);
    ScratchMount memoryTemporary(ScratchMount::Tmpfs);
    REQUIRE_MOUNT(runtime);
    REQUIRE_MOUNT(memoryTemporary);
    QTemporaryDir dir(onDisk(u"pagecopy"_s));
    QTemporaryDir diskTemporary(onDisk(u"temporary"_s));
    QTemporaryDir home(onDisk(u"home"_s));
    QCOMPARE(::chmod(nameOf(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    // Where nobody can reach them.
    for (const ScratchMount *mount : {&runtime, &memoryTemporary})
        QCOMPARE(::chmod(nameOf(QFileInfo(mount->path()).path()).constData(), 0755), 0);
    QCOMPARE(::chown(nameOf(runtime.path()).constData(), AsUnprivilegedUser::Nobody,
                     AsUnprivilegedUser::Nobody),
             0);
    QCOMPARE(::chmod(nameOf(runtime.path()).constData(), 0700), 0);
    const QString temporary = temporaryOnDisk ? diskTemporary.path() : memoryTemporary.path();
    QCOMPARE(::chmod(nameOf(temporary).constData(), foldersOffered ? 01777 : 0755), 0);
    Environment environment;
    environment.set("XDG_STATE_HOME", QString());
    environment.set("HOME", home.path());
    environment.set("XDG_RUNTIME_DIR", foldersOffered ? runtime.path() : QString());
    environment.set("TMPDIR", temporary);
    const QStringList temporaryBefore = entriesOf(temporary);
    const qint64 blocksBefore = blocksOf(path);
    // Longer than the earlier page: room is reserved for it first.
    const QString longText = QString(1 << 20, u'н');

    const QString failure = failureAsNobody(path, longText);

    QCOMPARE(failure, saved ? QString() : message::cannotCreate(path, refusal));
    QCOMPARE(readBytes(path), saved ? withByteOrderMark(longText) : Earlier);
    if (!saved) // nor the room reserved for a page that never came
        QCOMPARE(blocksOf(path), blocksBefore);
    QCOMPARE(entriesOf(dir.path()), QStringList({u"index.html"_s, u"other"_s}));
    // Nothing made in a home of someone else's, nothing left anywhere.
    QCOMPARE(entriesOf(home.path()), QStringList());
    QCOMPARE(entriesOf(runtime.path()), QStringList());
    QCOMPARE(entriesOf(temporary), temporaryBefore);
}

// A state folder that is not the saver's alone is no place for a copy of a
// page others may not read: the copy goes elsewhere, and the folder stays.
void TestBackup::stateFolderNotTheSaversAlone_takesNoCopy_data()
{
    QTest::addColumn<uint>("owner"); // of the state folder's htmlpage
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("byNobody"); // else by root

    constexpr uint nobody = AsUnprivilegedUser::Nobody;
    QTest::newRow("the saver's, open to others") << nobody << 0777u << true;
    QTest::newRow("root's, open to all, in the saver's state folder") << 0u << 0777u << true;
    // Its owner could read the copy of root's page.
    QTest::newRow("another user's, closed to others, root saving") << nobody << 0700u << false;
}

void TestBackup::stateFolderNotTheSaversAlone_takesNoCopy()
{
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(bool, byNobody);
    if (::geteuid() != 0)
        QSKIP("Folders of other users need root");
    QTemporaryDir dir(onDisk(u"pagecopy"_s));
    QTemporaryDir state(onDisk(u"state"_s));
    QTemporaryDir temporary(onDisk(u"temporary"_s));
    QCOMPARE(::chmod(nameOf(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    const QString notAlone = state.filePath(u"htmlpage"_s);
    QVERIFY(QDir(state.path()).mkdir(u"htmlpage"_s));
    // The state folder itself is the saver's.
    const uid_t saver = byNobody ? AsUnprivilegedUser::Nobody : 0;
    QCOMPARE(::chown(nameOf(state.path()).constData(), saver, saver), 0);
    QCOMPARE(::chown(nameOf(notAlone).constData(), owner, owner), 0);
    QCOMPARE(::chmod(nameOf(notAlone).constData(), mode), 0);
    QCOMPARE(::chmod(nameOf(temporary.path()).constData(), 01777), 0);
    Environment environment;
    environment.set("XDG_STATE_HOME", state.path());
    environment.set("XDG_RUNTIME_DIR", QString());
    environment.set("TMPDIR", temporary.path());
    struct stat pageFolder;
    QCOMPARE(::stat(nameOf(dir.path()).constData(), &pageFolder), 0);
    // The page's folder takes no new file, from root either.
    const auto besidePageRefused = [&](const syscalls::Event &event) {
        struct stat folder;
        if (event.call == syscalls::Call::Open && (event.flags & (O_CREAT | O_TMPFILE))
            && ::fstat(event.fd, &folder) == 0 && folder.st_ino == pageFolder.st_ino
            && folder.st_dev == pageFolder.st_dev)
            event.refuse(EACCES);
    };
    const auto [failure, copiesIn] = savedWithCopies(
        [&] { return byNobody ? failureAsNobody(path, NewText) : failureOf(path, NewText); },
        besidePageRefused);

    QCOMPARE(failure, QString());
    QCOMPARE(copiesIn.size(), 1);
    QVERIFY(copiesIn.constFirst() != QFileInfo(notAlone).canonicalFilePath());
    QVERIFY(copiesIn.constFirst() != QFileInfo(dir.path()).canonicalFilePath());
    QCOMPARE(readBytes(path), withByteOrderMark(NewText));
    QVERIFY(QFileInfo(notAlone).isDir()); // not the program's to remove
    QCOMPARE(entriesOf(notAlone), QStringList());
}

// With no XDG_STATE_HOME, the copy goes to ~/.local/state/htmlpage, made
// where missing and gone again with what was made for it; a ~/.local/state
// that is the user's own link to a folder elsewhere is followed there.
void TestBackup::stateFolderUnderHome_madeAndGoneAgain_data()
{
    QTest::addColumn<QString>("stateLinksTo"); // in the home; empty: no link
    QTest::addColumn<QString>("copyIn"); // in the home
    QTest::addColumn<QStringList>("homeAfter"); // every entry below the home

    QTest::newRow("nothing there yet") << QString() << u".local/state/htmlpage"_s << QStringList();
    QTest::newRow("~/.local/state a link to the user's own folder")
        << u"elsewhere"_s << u"elsewhere/htmlpage"_s
        << QStringList({u".local"_s, u".local/state"_s, u"elsewhere"_s});
}

void TestBackup::stateFolderUnderHome_madeAndGoneAgain()
{
    QFETCH(QString, stateLinksTo);
    QFETCH(QString, copyIn);
    QFETCH(QStringList, homeAfter);
    if (::geteuid() != 0)
        QSKIP("Saving as another user needs root");
    QTemporaryDir dir(onDisk(u"pagecopy"_s));
    QTemporaryDir home(onDisk(u"home"_s));
    // The page's folder takes no new file from nobody: the copy cannot go
    // beside the page.
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, Earlier) && ::chmod(nameOf(path).constData(), 0666) == 0);
    QCOMPARE(::chmod(nameOf(dir.path()).constData(), 0555), 0);
    QStringList nobodys{home.path()};
    if (!stateLinksTo.isEmpty()) {
        QVERIFY(QDir(home.path()).mkdir(u".local"_s) && QDir(home.path()).mkdir(stateLinksTo));
        QVERIFY(QFile::link(home.filePath(stateLinksTo), home.filePath(u".local/state"_s)));
        nobodys << home.filePath(u".local"_s) << home.filePath(u".local/state"_s)
                << home.filePath(stateLinksTo);
    }
    for (const QString &entry : std::as_const(nobodys))
        QCOMPARE(::lchown(nameOf(entry).constData(), AsUnprivilegedUser::Nobody,
                          AsUnprivilegedUser::Nobody),
                 0);
    Environment environment;
    environment.set("XDG_STATE_HOME", QString());
    environment.set("HOME", home.path());
    const auto [failure, copiesIn] =
        savedWithCopies([&] { return failureAsNobody(path, NewText); });
    QCOMPARE(::chmod(nameOf(dir.path()).constData(), 0755), 0);

    QCOMPARE(failure, QString());
    QCOMPARE(readBytes(path), withByteOrderMark(NewText));
    QCOMPARE(copiesIn, QStringList{QDir(home.path()).canonicalPath() + u'/' + copyIn});
    QStringList below;
    for (QDirIterator all(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
         all.hasNext();)
        below << QDir(home.path()).relativeFilePath(all.next());
    below.sort();
    QCOMPARE(below, homeAfter);
}

// The copy is named after the page and the time: a page whose name is
// near 255 bytes gets a copy named with whole characters, never a
// character or a surrogate pair cut in two.
void TestBackup::copyName_cutAtACharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept"); // at least this much of it

    QTest::newRow("Cyrillic, two bytes each")
        << QString(125, u'я') + u".html"_s << QString(100, u'я');
    QString faces;
    for (int i = 0; i < 62; ++i)
        faces += u"\U0001F600"_s;
    QTest::newRow("emoji, four bytes and two UTF-16 units each")
        << faces + u".html"_s << faces.left(2 * 50);
}

void TestBackup::copyName_cutAtACharacter()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(nameOf(QFileInfo(path).fileName()).size() > 250);
    QVERIFY(pageWithSecondName(path));
    QByteArrayList names;
    QString failure;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if ((event.call == syscalls::Call::Link || event.call == syscalls::Call::Rename)
                && event.name.endsWith(".bak"))
                names << event.name;
        });
        failure = failureOf(path, NewText);
    }

    QCOMPARE(failure, QString());
    QVERIFY(!names.isEmpty());
    for (const QByteArray &copy : names) {
        QVERIFY(copy.size() <= 255);
        const QString decoded = QString::fromUtf8(copy);
        QCOMPARE(decoded.toUtf8(), copy); // UTF-8, no character cut
        // The page's name cut, then the time.
        const QString cut = decoded.left(decoded.indexOf(u".20"_s));
        QVERIFY2(name.startsWith(cut), qPrintable(decoded));
        QVERIFY(cut.startsWith(kept));
    }
}

// Where the copy cannot be given to the page's owner (FUSE's FAT keeps no
// owners, a user may not give files away), it is kept all the same; any
// other failure to do so fails the save as a write does.
void TestBackup::copyOwner_notGivenWhereTheFileSystemCannot_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");
    QTest::newRow("no owners on the file system (ENOSYS)") << ENOSYS << true;
    QTest::newRow("not the saver's to give (EPERM)") << EPERM << true;
    QTest::newRow("an input/output error (EIO)") << EIO << false;
}

void TestBackup::copyOwner_notGivenWhereTheFileSystemCannot()
{
    QFETCH(int, error);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    QString failure;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (event.call == syscalls::Call::Chown)
                event.refuse(error);
        });
        failure = failureOf(path, NewText);
    }

    QCOMPARE(failure, saved ? QString() : message::StreamWriteError);
    QCOMPARE(readBytes(path), saved ? withByteOrderMark(NewText) : Earlier);
    QCOMPARE(entriesOf(dir.path()), QStringList({u"index.html"_s, u"other"_s}));
}

// A copy that cannot be removed after a save is not left in silence.
void TestBackup::copyLeft_namedInTheMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    QString copy;
    QString failure;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (event.call == syscalls::Call::Unlink && event.name.endsWith(".bak")) {
                copy = dir.filePath(QFile::decodeName(event.name));
                event.refuse(EPERM);
            }
        });
        failure = failureOf(path, NewText);
    }

    QVERIFY(!copy.isEmpty());
    QCOMPARE(failure, message::backupLeft(copy, systemReason(EPERM)));
    QCOMPARE(readBytes(path), withByteOrderMark(NewText));
    QCOMPARE(readBytes(copy), Earlier);
}

void TestBackup::copyNameNotConfirmed_goneAgain_data()
{
    QTest::addColumn<syscalls::Call>("failing"); // on the page's folder, once
    QTest::addColumn<bool>("removable");

    QTest::newRow("the folder's sync fails") << syscalls::Call::Sync << true;
    QTest::newRow("the folder cannot be opened for its sync") << syscalls::Call::Open << true;
    QTest::newRow("the folder's sync fails, the copy cannot go") << syscalls::Call::Sync << false;
}

// A copy beside the page whose name the disk did not confirm: it goes again
// and the copy is kept elsewhere; one that cannot go refuses the save, named.
void TestBackup::copyNameNotConfirmed_goneAgain()
{
    QFETCH(syscalls::Call, failing);
    QFETCH(bool, removable);
    QTemporaryDir dir(onDisk(u"unconfirmed"_s));
    QTemporaryDir state(onDisk(u"state"_s));
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    Environment environment;
    environment.set("XDG_STATE_HOME", state.path());
    QByteArray copyName; // of the copy beside the page
    QString failure;
    {
        bool failed = false;
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (event.call == syscalls::Call::Link && copyName.isEmpty()
                && event.name.endsWith(".bak"))
                copyName = event.name;
            const bool onTheFolder = event.call == syscalls::Call::Sync
                ? syscalls::isFolder(event.fd)
                : event.name == "." && (event.flags & O_DIRECTORY);
            if (!copyName.isEmpty() && !failed && event.call == failing && onTheFolder) {
                failed = true;
                event.refuse(EIO);
            }
            if (!removable && event.call == syscalls::Call::Unlink && event.name == copyName)
                event.refuse(EPERM);
        });
        failure = failureOf(path, NewText);
    }

    QVERIFY(!copyName.isEmpty());
    const QString copy = dir.filePath(QFile::decodeName(copyName));
    QCOMPARE(failure, removable ? QString() : message::copyLeftUnsaved(copy, systemReason(EPERM)));
    QCOMPARE(readBytes(path), removable ? withByteOrderMark(NewText) : Earlier);
    QStringList left = {u"index.html"_s, u"other"_s};
    if (!removable)
        left << QFile::decodeName(copyName);
    left.sort();
    QCOMPARE(entriesOf(dir.path()), left);
    QCOMPARE(entriesOf(state.path()), QStringList());
}

// Root saving nobody's page: the copy is nobody's to read, not root's.
void TestBackup::copy_belongsToThePagesOwner()
{
    if (::geteuid() != 0)
        QSKIP("Saving another user's page needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    QCOMPARE(
        ::chown(nameOf(path).constData(), AsUnprivilegedUser::Nobody, AsUnprivilegedUser::Nobody),
        0);
    QCOMPARE(::chmod(nameOf(path).constData(), 0600), 0);
    QList<uid_t> copyOwners;
    {
        // While the page is written, its copy is there.
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (event.call != syscalls::Call::Write)
                return;
            for (const QString &name : entriesOf(dir.path())) {
                struct stat status;
                if (name.endsWith(u".bak"_s)
                    && ::stat(nameOf(dir.filePath(name)).constData(), &status) == 0)
                    copyOwners << status.st_uid;
            }
        });
        QCOMPARE(failureOf(path, NewText), QString());
    }

    QVERIFY(!copyOwners.isEmpty());
    for (const uid_t owner : copyOwners)
        QCOMPARE(owner, uid_t(AsUnprivilegedUser::Nobody));
}

// A page on a tmpfs, which a power cut takes with its copy: the copy goes
// beside it all the same, not to a folder on a disk, and the save is not
// refused as having only folders in memory.
void TestBackup::pageInMemory_copyBesideIt()
{
    ScratchMount memory(ScratchMount::Tmpfs);
    REQUIRE_MOUNT(memory);
    QTemporaryDir state(onDisk(u"state"_s));
    Environment environment;
    environment.set("XDG_STATE_HOME", state.path());
    const QString path = memory.filePath(u"index.html"_s);
    QVERIFY(pageWithSecondName(path));
    QStringList copiesBeside;
    QString failure;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            if (event.call == syscalls::Call::Write)
                copiesBeside << entriesOf(memory.path()).filter(u".bak"_s);
        });
        failure = failureOf(path, NewText);
    }

    QCOMPARE(failure, QString());
    QVERIFY(!copiesBeside.isEmpty());
    QCOMPARE(readBytes(path), withByteOrderMark(NewText));
    QCOMPARE(entriesOf(memory.path()), QStringList({u"index.html"_s, u"other"_s}));
    QCOMPARE(entriesOf(state.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
