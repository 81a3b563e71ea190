// SPDX-License-Identifier: GPL-3.0-or-later
// What a save keeps of the page it replaces (owner, group, mode, ACL,
// extended attributes, capabilities, file flags, other names), as root and
// as an ordinary user, and how it fails where the disk or the file system
// does: never with a page lost, never with a failure shown as success.

#include "page.h"

#include "filemetadata.h"
#include "files.h"
#include "expectedmessages.h"
#include "savefailure.h"
#include "scratchmount.h"
#include "syscalls.h"
#include "systemreason.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace page;

namespace {

// Makes the earlier page, or its folder, what a row needs; false if it
// could not.
using Setup = std::function<bool(const char *path)>;

const QByteArray NewPageBytes =
    QByteArray("\xEF\xBB\xBF") + QByteArray("новая страница").repeated(10);

QString newPageText()
{
    return u"новая страница"_s.repeated(10);
}

bool writeSynced(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && ::fsync(file.handle()) == 0;
}

// Where a page written in place keeps its copy when the folder cannot.
QString copiesFolder()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + u"/htmlpage"_s;
}

// A fault of the disk or of the page that a replace meets, and what the
// save must say.
struct DiskFault
{
    // The disk the page is on: none for the temporary folder, where the
    // fault needs root instead.
    std::optional<ScratchMount::Kind> disk = {};
    qsizetype earlierSize = 100000;
    qsizetype newLength = 1000;
    // Brings the fault about for the page at `path`, through the disk
    // `mount` or a hook on the save's calls; false if it could not.
    std::function<bool(const QString &path, ScratchMount *mount,
                       std::optional<syscalls::HookGuard> &hook)>
        bringAbout = {};
    bool leavesPageImmutable = false; // to be undone before the page is read
    int error = 0; // 0 for "Stream write error"
};

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(DiskFault)

class TestReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void replace_keepsWhatThePageIs_data();
    void replace_keepsWhatThePageIs();
    void diskFault_keepsEarlierPageAndSaysWhy_data();
    void diskFault_keepsEarlierPageAndSaysWhy();
    void inPlaceWriteFails_earlierPageWholeSomewhere_data();
    void inPlaceWriteFails_earlierPageWholeSomewhere();
    void inPlace_diskWithJustRoom_saves_data();
    void inPlace_diskWithJustRoom_saves();
    void inPlace_pageTheSaverMayNotRead_refused();
    void newPage_linkRefused_saysWhy();
    void inPlaceFails_givesBackTheRoomItTook_data();
    void inPlaceFails_givesBackTheRoomItTook();
    void unprivilegedSave_thatWouldTakeSomething_refused_data();
    void unprivilegedSave_thatWouldTakeSomething_refused();
    void syncs_beforeEveryNameAndAfter_data();
    void syncs_beforeEveryNameAndAfter();

private:
    QTemporaryDir m_state;
};

void TestReplace::initTestCase()
{
    // The copies of pages written in place go here when not beside the page.
    QVERIFY(m_state.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

void TestReplace::cleanup()
{
    // Every copy is gone once a save ends, whatever its end, and so is the
    // folder made for it.
    QVERIFY2(!QFileInfo::exists(copiesFolder()),
             qPrintable(entriesOf(copiesFolder()).join(u", "_s)));
}

void TestReplace::replace_keepsWhatThePageIs_data()
{
    QTest::addColumn<Setup>("page");
    QTest::addColumn<Setup>("folder");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>(
        "otherName"); // a second name of the page, to read the new page through

    const auto mode = [](mode_t bits) {
        return [bits](const char *path) { return ::chmod(path, bits) == 0; };
    };
    const auto nobodys = [](mode_t bits) {
        return [bits](const char *path) {
            return ::chown(path, AsUnprivilegedUser::Nobody, AsUnprivilegedUser::Nobody) == 0
                && ::chmod(path, bits) == 0;
        };
    };
    const auto both = [](Setup first, Setup second) {
        return [=](const char *path) { return first(path) && second(path); };
    };
    const auto attribute = [](const char *path) {
        return setAttribute(path, "user.note", "keep me");
    };
    const auto aclForNobody = [](const char *path) {
        return setAttribute(path, "system.posix_acl_access", acl(AsUnprivilegedUser::Nobody));
    };
    const auto capabilities = [](const char *path) {
        return setAttribute(path, "security.capability", netRawCapability());
    };
    const auto flags = [](const char *path) {
        return setFlags(QFile::decodeName(path),
                        flagsOf(QFile::decodeName(path)) | FS_NOATIME_FL | FS_NODUMP_FL
                            | FS_SYNC_FL);
    };
    const auto secondName = [](const char *path) {
        return hardLinkBeside(QFile::decodeName(path), u"other.html"_s);
    };
    const Setup folder700 = mode(0700), folder777 = mode(0777);
    const auto defaultAcl = [=](const char *path) {
        return folder700(path) && setAttribute(path, "system.posix_acl_default", acl(1));
    };
    const auto appendOnly = [](const char *path) {
        return setFlags(QFile::decodeName(path), flagsOf(QFile::decodeName(path)) | FS_APPEND_FL);
    };

    QTest::newRow("read-only page, saved by root")
        << Setup(mode(0444)) << folder700 << false << QString();
    QTest::newRow("owner-only page, saved by root")
        << Setup(mode(0400)) << folder700 << false << QString();
    QTest::newRow("set-group-id and odd mode")
        << Setup(mode(02640)) << folder700 << false << QString();
    QTest::newRow("someone else's page, saved by root")
        << Setup(nobodys(0640)) << folder700 << false << QString();
    const auto othersGroup = [](const char *path) {
        return ::chown(path, 0, AsUnprivilegedUser::Nobody) == 0;
    };
    QTest::newRow("root's page of another group, saved by root")
        << Setup(othersGroup) << folder700 << false << QString();
    // Opened to write only: the owner's own, which the owner may save.
    QTest::newRow("owner's write-only page, saved by its owner")
        << Setup(nobodys(0200)) << folder777 << true << QString();
    QTest::newRow("extended attribute") << Setup(attribute) << folder700 << false << QString();
    QTest::newRow("access control list") << Setup(aclForNobody) << folder700 << false << QString();
    QTest::newRow("second name") << Setup(secondName) << folder700 << false << u"other.html"_s;
    QTest::newRow("root's page writable by all, saved by nobody")
        << Setup(mode(0666)) << folder777 << true << QString();
    QTest::newRow("writable page in a folder nobody may write to")
        << Setup(mode(0666)) << Setup(mode(0755)) << true << QString();
    QTest::newRow("second name, saved by nobody")
        << Setup(both(mode(0666), secondName)) << folder777 << true << u"other.html"_s;
    // The kernel clears set-id bits and capabilities on a write.
    QTest::newRow("set-user-id page, saved by its owner")
        << Setup(nobodys(04755)) << folder777 << true << QString();
    QTest::newRow("set-user-id page with a second name, saved by its owner")
        << Setup(both(nobodys(04755), secondName)) << folder777 << true << u"other.html"_s;
    QTest::newRow("file capabilities") << Setup(capabilities) << folder700 << false << QString();
    QTest::newRow("file capabilities, second name")
        << Setup(both(capabilities, secondName)) << folder700 << false << u"other.html"_s;
    // A new file in this folder gets an ACL of its own: the page must not.
    QTest::newRow("no ACL, in a folder with a default ACL")
        << Setup(mode(0640)) << Setup(defaultAcl) << false << QString();
    QTest::newRow("file flags A, d and S") << Setup(flags) << folder700 << false << QString();
    // Names cannot be removed or replaced there: written in place, with
    // the copy kept elsewhere and nothing left in the folder.
    QTest::newRow("append-only folder")
        << Setup(mode(0644)) << Setup(appendOnly) << false << QString();
    // No group execute: the kernel keeps the bit on a member's write.
    const auto groupsLockingMark = [](const char *path) {
        return ::chown(path, 0, AsUnprivilegedUser::Nobody) == 0 && ::chmod(path, 02664) == 0;
    };
    QTest::newRow("root's set-group-ID page without group execute, saved by a member")
        << Setup(groupsLockingMark) << folder777 << true << QString();
    QTest::newRow("append-only folder the saver may not read")
        << Setup(mode(0666)) << Setup(both(mode(0333), appendOnly)) << true << QString();
}

void TestReplace::replace_keepsWhatThePageIs()
{
    QFETCH(Setup, page);
    QFETCH(Setup, folder);
    QFETCH(bool, asNobody);
    QFETCH(QString, otherName);
    if (geteuid() != 0)
        QSKIP("Giving a page another owner, and saving as another user, need root");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, QByteArray(5000, 'e')));
    QVERIFY(page(nameOf(path).constData()));
    QVERIFY(folder(nameOf(dir.path()).constData()));
    const QStringList metadata = metadataOf(path);
    const QStringList entries = entriesOf(dir.path());

    {
        std::optional<AsUnprivilegedUser> nobody;
        if (asNobody)
            QVERIFY(nobody.emplace().permissionsApply());
        WritePage(path, newPageText());
    }
    QVERIFY(setFlags(dir.path(), flagsOf(dir.path()) & ~FS_APPEND_FL));

    QCOMPARE(readBytes(path), NewPageBytes);
    QCOMPARE(metadataOf(path), metadata);
    QCOMPARE(entriesOf(dir.path()), entries);
    if (!otherName.isEmpty())
        QCOMPARE(readBytes(dir.filePath(otherName)), NewPageBytes);
}

void TestReplace::diskFault_keepsEarlierPageAndSaysWhy_data()
{
    QTest::addColumn<DiskFault>("fault");

    const auto immutable = [](const QString &path, ScratchMount *,
                              std::optional<syscalls::HookGuard> &) {
        return setImmutable(path, true);
    };
    QTest::newRow("sync fails when the disk fills on write-back")
        << DiskFault{.disk = ScratchMount::Ext4OverFullBacking,
                     .newLength = 8 << 20}; // lands in the page cache, fails on its way to the disk
    QTest::newRow("read-only file system") << DiskFault{
        .disk = ScratchMount::Tmpfs,
        .bringAbout = [](const QString &, ScratchMount *mount,
                         std::optional<syscalls::HookGuard> &) { return mount->remountReadOnly(); },
        .error = EROFS};
    QTest::newRow("immutable page")
        << DiskFault{.bringAbout = immutable, .leavesPageImmutable = true, .error = EPERM};
    QTest::newRow("full disk, page written in place") << DiskFault{
        .disk = ScratchMount::Tmpfs,
        .newLength = 8 << 20,
        .bringAbout = [](const QString &path, ScratchMount *,
                         std::optional<syscalls::HookGuard> &hook) {
            // No room for the new page: not one byte of it
            // reaches the page.
            struct stat page;
            if (!hardLinkBeside(path, u"other"_s) || ::stat(nameOf(path).constData(), &page) != 0)
                return false;
            hook.emplace([inode = page.st_ino](const syscalls::Event &event) {
                struct stat status;
                if (event.call == syscalls::Call::Write && ::fstat(event.fd, &status) == 0
                    && status.st_ino == inode)
                    QFAIL("a byte was written to the page with no room for it");
            });
            return true;
        }};
    QTest::newRow("full disk, no room for old and new page")
        << DiskFault{.disk = ScratchMount::Tmpfs, .earlierSize = 3 << 20, .newLength = 2 << 20};
    // ext2 reserves no room: the disk fills halfway through the page.
    QTest::newRow("full ext2 disk, page written in place")
        << DiskFault{.disk = ScratchMount::Ext2,
                     .newLength = 1 << 20,
                     .bringAbout = [](const QString &path, ScratchMount *mount,
                                      std::optional<syscalls::HookGuard> &) {
                         return hardLinkBeside(path, u"other"_s) && mount->fillLeaving(20000);
                     }};
    // The page made immutable between its last byte and the rename.
    QTest::newRow("rename refused") << DiskFault{
        .bringAbout =
            [](const QString &path, ScratchMount *, std::optional<syscalls::HookGuard> &hook) {
                hook.emplace([path](const syscalls::Event &event) {
                    if (event.call == syscalls::Call::Rename
                        && QFileInfo(QFile::decodeName(event.name)).fileName() == u"index.html"_s)
                        setImmutable(path, true);
                });
                return true;
            },
        .leavesPageImmutable = true,
        .error = EPERM};
}

void TestReplace::diskFault_keepsEarlierPageAndSaysWhy()
{
    QFETCH(DiskFault, fault);
    QTemporaryDir dir;
    std::optional<ScratchMount> mount;
    if (fault.disk)
        REQUIRE_MOUNT(mount.emplace(*fault.disk));
    else if (geteuid() != 0)
        QSKIP("Making a file immutable needs root");
    const QString folder = mount ? mount->path() : dir.path();
    const QString path = folder + u"/index.html"_s;
    const QByteArray earlier(fault.earlierSize, 'e');
    QVERIFY(writeSynced(path, earlier));
    std::optional<syscalls::HookGuard> hook;
    if (fault.bringAbout)
        QVERIFY(fault.bringAbout(path, mount ? &*mount : nullptr, hook));
    const QStringList entries = entriesOf(folder);
    const qint64 blocks = blocksOf(path);

    const QString failure = failureOf(path, QString(fault.newLength, u'x'));
    hook.reset();
    if (fault.leavesPageImmutable)
        QVERIFY(setImmutable(path, false));

    QCOMPARE(failure,
             fault.error ? message::cannotCreate(path, fault.error) : message::StreamWriteError);
    QCOMPARE(readBytes(path), earlier);
    QCOMPARE(entriesOf(folder), entries);
    // No room kept past its end for a page that never came.
    QCOMPARE(blocksOf(path), blocks);
}

void TestReplace::inPlaceWriteFails_earlierPageWholeSomewhere_data()
{
    QTest::addColumn<int>("fileSystem"); // a ScratchMount::Kind
    QTest::addColumn<int>("earlierSize");
    QTest::addColumn<int>("newLength");
    QTest::addColumn<qint64>("leftFree"); // -1: the disk as it is

    // btrfs grants the room for a page no longer than the earlier one and
    // then fails the write halfway: an overwrite needs room of its own, and
    // so may putting the earlier page back. (It keeps about 1.6 MB of a
    // disk this small to itself.)
    QTest::newRow("copy-on-write disk full")
        << int(ScratchMount::Btrfs) << (1 << 20) << (1 << 20) - 1000 << qint64(2000000);
    // The disk fills only when the page is written back, and the file
    // system may refuse more writes after that.
    QTest::newRow("sync fails on write-back")
        << int(ScratchMount::Ext4OverFullBacking) << 100000 << (8 << 20) << qint64(-1);
}

void TestReplace::inPlaceWriteFails_earlierPageWholeSomewhere()
{
    QFETCH(int, fileSystem);
    QFETCH(int, earlierSize);
    QFETCH(int, newLength);
    QFETCH(qint64, leftFree);
    ScratchMount mount{ScratchMount::Kind(fileSystem)};
    REQUIRE_MOUNT(mount);
    const QString path = mount.filePath(u"index.html"_s);
    const QByteArray earlier(earlierSize, 'e');
    QVERIFY(writeSynced(path, earlier));
    QVERIFY(hardLinkBeside(path, u"other"_s));
    QVERIFY(leftFree < 0 || mount.fillLeaving(leftFree));
    const QStringList entries = entriesOf(mount.path());

    const QString failure = failureOf(path, QString(newLength, u'x'));

    if (failure == message::StreamWriteError) {
        QCOMPARE(readBytes(path), earlier);
        QCOMPARE(entriesOf(mount.path()), entries);
        return;
    }
    // Not put back: the message names the copy, and the copy is whole.
    const QRegularExpressionMatch copy =
        QRegularExpression(
            u"^%1$"_s
                .arg(QRegularExpression::escape(message::streamWriteErrorKeptBackup(u"PATH"_s)))
                .replace(u"PATH"_s, u"(.+)"_s))
            .match(failure);
    QVERIFY2(copy.hasMatch(), qPrintable(failure));
    QCOMPARE(readBytes(copy.captured(1)), earlier);
    // Beside the page it stays where the failure left the file system
    // read-only; nothing else is left. (Kept in the copies' folder, that
    // stays with it.)
    QFile::remove(copy.captured(1));
    QDir().rmdir(copiesFolder());
    QStringList after = entriesOf(mount.path());
    after.removeOne(QFileInfo(copy.captured(1)).fileName());
    QCOMPARE(after, entries);
}

void TestReplace::inPlace_diskWithJustRoom_saves_data()
{
    QTest::addColumn<QString>("text");

    // Four bytes a character: counted as three, the room taken would fall
    // short, and the copy of the earlier page would take the rest.
    QTest::newRow("mostly characters outside the BMP") << u"😀"_s.repeated(1 << 18) + u"конец"_s;
    QTest::newRow("mostly Cyrillic") << u"ж"_s.repeated(1 << 19) + u"end"_s;
}

void TestReplace::inPlace_diskWithJustRoom_saves()
{
    QFETCH(QString, text);
    ScratchMount mount(ScratchMount::Tmpfs);
    REQUIRE_MOUNT(mount);
    const QString path = mount.filePath(u"index.html"_s);
    const QByteArray expected = withByteOrderMark(text);
    const qint64 size = expected.size();
    // The earlier page takes a quarter of the new one; the disk has room
    // for the rest, but not for a copy of the earlier page beside it too.
    QVERIFY(writeSynced(path, QByteArray(size / 4, 'e')));
    QVERIFY(hardLinkBeside(path, u"other"_s));
    QVERIFY(mount.fillLeaving(size * 7 / 8));

    QCOMPARE(failureOf(path, text), QString());

    QCOMPARE(readBytes(path), expected);
    QCOMPARE(entriesOf(mount.path()), QStringList({u"filler"_s, u"index.html"_s, u"other"_s}));
}

void TestReplace::inPlace_pageTheSaverMayNotRead_refused()
{
    // No copy of it can be kept while it is written in place (it has a
    // second name): the save is refused rather than risk it.
    if (geteuid() != 0)
        QSKIP("Saving as another user needs root");
    QTemporaryDir dir;
    QCOMPARE(::chmod(nameOf(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, "earlier"));
    QCOMPARE(::chmod(nameOf(path).constData(), 0622), 0);
    QVERIFY(hardLinkBeside(path, u"other"_s));

    const QString failure = failureAsNobody(path, newPageText());

    QCOMPARE(failure, message::cannotCreate(path, EACCES));
    QCOMPARE(readBytes(path), QByteArray("earlier"));
    QCOMPARE(entriesOf(dir.path()), QStringList({u"index.html"_s, u"other"_s}));
}

// The new page's file is whole on disk, then the folder refuses it its name
// (made immutable at that moment): the system's reason, nothing left.
void TestReplace::newPage_linkRefused_saysWhy()
{
    if (geteuid() != 0)
        QSKIP("Making a folder immutable needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    const syscalls::HookGuard hook([&](const syscalls::Event &event) {
        if (event.call == syscalls::Call::Link && QFile::decodeName(event.name) == u"index.html"_s)
            setImmutable(dir.path(), true);
    });

    const QString failure = failureOf(path, newPageText());
    QVERIFY(setImmutable(dir.path(), false));

    QCOMPARE(failure, message::cannotCreate(path, EPERM));
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void TestReplace::inPlaceFails_givesBackTheRoomItTook_data()
{
    QTest::addColumn<bool>("diskFull");

    // ext4 keeps the part of the room it could give when the disk fills.
    QTest::newRow("room for part of the page") << true;
    QTest::newRow("room for the page, the write fails") << false;
}

// The room taken for a page written in place, past the earlier page's end,
// goes back when the save fails: ext4 would keep it past the end.
void TestReplace::inPlaceFails_givesBackTheRoomItTook()
{
    QFETCH(bool, diskFull);
    ScratchMount mount(ScratchMount::Ext4);
    REQUIRE_MOUNT(mount);
    const QString path = mount.filePath(u"index.html"_s);
    const QByteArray earlier(100000, 'e');
    QVERIFY(writeSynced(path, earlier));
    QVERIFY(hardLinkBeside(path, u"other"_s));
    QVERIFY(!diskFull || mount.fillLeaving(2 << 20));
    struct stat page;
    QCOMPARE(::stat(nameOf(path).constData(), &page), 0);
    const qint64 blocks = blocksOf(path);
    // The first write to the page fails; putting the earlier page back works.
    bool failed = false;
    const syscalls::HookGuard hook([&](const syscalls::Event &event) {
        struct stat status;
        if (!failed && event.call == syscalls::Call::Write && event.offset >= 0
            && ::fstat(event.fd, &status) == 0 && status.st_ino == page.st_ino) {
            event.refuse(EIO);
            failed = true;
        }
    });

    QCOMPARE(failureOf(path, QString(8 << 20, u'x')), message::StreamWriteError);

    QCOMPARE(readBytes(path), earlier);
    QCOMPARE(blocksOf(path), blocks);
}

void TestReplace::unprivilegedSave_thatWouldTakeSomething_refused_data()
{
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<gid_t>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("capabilities");
    QTest::addColumn<QString>("reason");

    constexpr uid_t root = 0, nobody = AsUnprivilegedUser::Nobody;
    // A write takes set-id bits away; only the owner gives them back, and a
    // set-group-ID bit only an owner in the page's group.
    QTest::newRow("root's set-group-ID page, saved by a member of its group")
        << root << gid_t(nobody) << 02775 << false << message::reason::LosesSetGroupId;
    QTest::newRow("nobody's set-group-ID page of a group nobody is not in")
        << nobody << gid_t(root) << 02755 << false << message::reason::LosesSetGroupId;
    // Without group execute too, since Linux 6.2, from anyone outside it.
    QTest::newRow("root's set-group-ID page without group execute, saved by a stranger")
        << root << gid_t(root) << 02666 << false << message::reason::LosesSetGroupId;
    QTest::newRow("root's set-user-ID page, writable by all")
        << root << gid_t(root) << 04777 << false << message::reason::LosesSetUserId;
    // Only a user allowed to set capabilities may give them back.
    QTest::newRow("nobody's page with file capabilities")
        << nobody << gid_t(nobody) << 0755 << true << message::reason::LosesCapabilities;
}

void TestReplace::unprivilegedSave_thatWouldTakeSomething_refused()
{
    QFETCH(uid_t, owner);
    QFETCH(gid_t, group);
    QFETCH(int, mode);
    QFETCH(bool, capabilities);
    QFETCH(QString, reason);
    if (geteuid() != 0)
        QSKIP("Giving a page another owner, and saving as another user, need root");
    QTemporaryDir dir;
    QCOMPARE(::chmod(nameOf(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, "earlier"));
    QCOMPARE(::chown(nameOf(path).constData(), owner, group), 0);
    QCOMPARE(::chmod(nameOf(path).constData(), mode_t(mode)), 0);
    QVERIFY(!capabilities
            || setAttribute(nameOf(path).constData(), "security.capability", netRawCapability()));
    const QStringList metadata = metadataOf(path);

    const QString failure = failureAsNobody(path, newPageText());

    QCOMPARE(failure, message::cannotCreate(path, reason));
    QCOMPARE(readBytes(path), QByteArray("earlier"));
    QCOMPARE(metadataOf(path), metadata);
    QCOMPARE(entriesOf(dir.path()), QStringList{u"index.html"_s});
}

void TestReplace::syncs_beforeEveryNameAndAfter_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("secondName"); // written in place
    QTest::addColumn<bool>("appendOnlyFolder"); // the copy goes to the state folder

    QTest::newRow("a new page") << false << false << false;
    QTest::newRow("replacing a page") << true << false << false;
    QTest::newRow("written in place, the copy beside") << true << true << false;
    QTest::newRow("written in place, the copy elsewhere") << true << true << true;
}

// A crash loses nothing a missing sync would lose, so the syncs are watched:
// every file is synced before it takes a name, its folder after; a copy of
// a page written in place before the page's first byte changes.
void TestReplace::syncs_beforeEveryNameAndAfter()
{
    QFETCH(bool, existing);
    QFETCH(bool, secondName);
    QFETCH(bool, appendOnlyFolder);
    if (appendOnlyFolder && geteuid() != 0)
        QSKIP("Making a folder append-only needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    if (existing)
        QVERIFY(writeBytes(path, "old"));
    if (secondName)
        QVERIFY(hardLinkBeside(path, u"other"_s));
    if (appendOnlyFolder)
        QVERIFY(setFlags(dir.path(), flagsOf(dir.path()) | FS_APPEND_FL));
    struct stat page = {};
    ::stat(nameOf(path).constData(), &page);

    const auto inodeOf = [](int fd) {
        struct stat status;
        return ::fstat(fd, &status) == 0 ? status.st_ino : ino_t(0);
    };
    QSet<ino_t> synced;
    QList<ino_t> foldersToSync;
    QStringList faults;
    QStringList names;
    bool pageWritten = false;
    {
        const syscalls::HookGuard hook([&](const syscalls::Event &event) {
            struct stat status;
            switch (event.call) {
            case syscalls::Call::Sync:
                synced.insert(inodeOf(event.fd));
                foldersToSync.removeAll(inodeOf(event.fd));
                break;
            case syscalls::Call::Link:
            case syscalls::Call::Rename: {
                const bool viaProc = event.fromName.startsWith("/proc/");
                if (::fstatat(event.fromFolder, event.fromName.constData(), &status,
                              viaProc ? 0 : AT_SYMLINK_NOFOLLOW)
                    != 0)
                    break;
                names << QFile::decodeName(event.name);
                if (!synced.contains(status.st_ino))
                    faults << u"%1 named before it was synced"_s.arg(QFile::decodeName(event.name));
                foldersToSync << inodeOf(event.fd);
                break;
            }
            case syscalls::Call::Write:
                if (!pageWritten && event.offset >= 0 && existing
                    && inodeOf(event.fd) == page.st_ino) {
                    pageWritten = true;
                    const bool copySynced =
                        std::any_of(names.cbegin(), names.cend(),
                                    [](const QString &name) { return name.endsWith(u".bak"_s); });
                    if (!copySynced)
                        faults << u"the page written before its copy was named, synced"_s;
                }
                break;
            default:
                break;
            }
        });
        QCOMPARE(failureOf(path, u"new"_s), QString());
    }
    if (appendOnlyFolder)
        QVERIFY(setFlags(dir.path(), flagsOf(dir.path()) & ~FS_APPEND_FL));

    QCOMPARE(readBytes(path),
             QByteArray("\xEF\xBB\xBF"
                        "new"));
    QVERIFY(!names.isEmpty());
    QCOMPARE(pageWritten, secondName);
    QCOMPARE(faults, QStringList());
    QCOMPARE(foldersToSync, QList<ino_t>()); // each folder synced after its names
}

QTEST_GUILESS_MAIN(TestReplace)
#include "tst_replace.moc"
