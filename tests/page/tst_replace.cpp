// What a save keeps of the page it replaces (owner, group, mode, ACL,
// extended attributes, other names), as root and as an ordinary user, and
// how it fails where the disk or the file system does: never with a page
// lost, never with a failure shown as success.

#include "page.h"

#include "files.h"
#include "savefailure.h"
#include "scratchmount.h"
#include "systemreason.h"
#include "unprivileged.h"

#include <QFileInfo>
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

// Makes the earlier page at `path` what a row needs; false if it could not.
using Setup = std::function<bool(const char *path)>;

enum class DiskFault {
    SyncFailsOnWriteback,
    ReadOnlyFileSystem,
    ImmutablePage,
    FullDiskInPlace,
    FullDiskNoRoomForTwo,
};

const QByteArray NewPageBytes = QByteArray("\xEF\xBB\xBF") + QByteArray("новая страница").repeated(10);

QString newPageText()
{
    return u"новая страница"_s.repeated(10);
}

// Owner, group, mode, number of names and every extended attribute.
QStringList identityOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return {u"missing"_s};
    QStringList identity{u"owner %1 group %2 mode %3 names %4"_s.arg(status.st_uid).arg(status.st_gid)
                             .arg(status.st_mode, 0, 8).arg(status.st_nlink)};
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(name.constData(), names.data(), names.size());
    names.truncate(std::max<ssize_t>(size, 0));
    for (const QByteArray &attribute : names.split('\0')) {
        QByteArray value(4096, '\0');
        const ssize_t length = attribute.isEmpty() ? -1 : ::getxattr(name.constData(), attribute.constData(),
                                                                     value.data(), value.size());
        if (length >= 0)
            identity << QString::fromLatin1(attribute + '=' + value.left(length).toHex());
    }
    return identity;
}

// An access control list that also lets the user nobody read and write, in
// the kernel's own form.
QByteArray aclForNobody()
{
    struct Entry {
        quint16 tag, permissions;
        quint32 id;
    };
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, AsUnprivilegedUser::Nobody}, {0x04, 4, ~0u},
                             {0x10, 6, ~0u}, {0x20, 4, ~0u}};
    const quint32 version = 2;
    return QByteArray(reinterpret_cast<const char *>(&version), sizeof version)
        + QByteArray(reinterpret_cast<const char *>(entries), sizeof entries);
}

bool setImmutable(const QString &path, bool on)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    const bool done = handle >= 0 && ::ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0
        && ::ioctl(handle, FS_IOC_SETFLAGS, (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL, &flags)) == 0;
    if (handle >= 0)
        ::close(handle);
    return done;
}

bool writeSynced(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && ::fsync(file.handle()) == 0;
}


} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(DiskFault)

class TestReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replace_keepsWhatThePageIs_data();
    void replace_keepsWhatThePageIs();
    void diskFault_keepsEarlierPageAndSaysWhy_data();
    void diskFault_keepsEarlierPageAndSaysWhy();
};

void TestReplace::replace_keepsWhatThePageIs_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>("otherName"); // a second name of the page, to read the new page through

    const auto mode = [](mode_t bits) { return [bits](const char *path) { return ::chmod(path, bits) == 0; }; };
    const auto nobodys = [](const char *path) {
        return ::chown(path, AsUnprivilegedUser::Nobody, AsUnprivilegedUser::Nobody) == 0 && ::chmod(path, 0640) == 0;
    };
    const auto attribute = [](const char *path) {
        return ::setxattr(path, "user.note", "keep me", 7, 0) == 0;
    };
    const auto acl = [](const char *path) {
        const QByteArray value = aclForNobody();
        return ::setxattr(path, "system.posix_acl_access", value.constData(), value.size(), 0) == 0;
    };
    const auto secondName = [](const char *path) {
        return ::link(path, QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath() + u"/other.html"_s).constData()) == 0;
    };

    QTest::newRow("read-only page, saved by root") << Setup(mode(0444)) << 0700 << false << QString();
    QTest::newRow("owner-only page, saved by root") << Setup(mode(0400)) << 0700 << false << QString();
    QTest::newRow("set-group-id and odd mode") << Setup(mode(02640)) << 0700 << false << QString();
    QTest::newRow("someone else's page, saved by root") << Setup(nobodys) << 0700 << false << QString();
    QTest::newRow("extended attribute") << Setup(attribute) << 0700 << false << QString();
    QTest::newRow("access control list") << Setup(acl) << 0700 << false << QString();
    QTest::newRow("second name") << Setup(secondName) << 0700 << false << u"other.html"_s;
    QTest::newRow("root's page writable by all, saved by nobody") << Setup(mode(0666)) << 0777 << true << QString();
    QTest::newRow("writable page in a folder nobody may write to") << Setup(mode(0666)) << 0755 << true << QString();
    QTest::newRow("second name, saved by nobody") << Setup([=](const char *path) {
        return mode(0666)(path) && secondName(path);
    }) << 0777 << true << u"other.html"_s;
}

void TestReplace::replace_keepsWhatThePageIs()
{
    QFETCH(Setup, setup);
    QFETCH(int, folderMode);
    QFETCH(bool, asNobody);
    QFETCH(QString, otherName);
    if (geteuid() != 0)
        QSKIP("Giving a page another owner, and saving as another user, take root");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.html"_s);
    QVERIFY(writeBytes(path, QByteArray(5000, 'e')));
    QVERIFY(setup(QFile::encodeName(path).constData()));
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)), 0);
    const QStringList identity = identityOf(path);
    const QStringList entries = entriesOf(dir.path());

    {
        std::optional<AsUnprivilegedUser> nobody;
        if (asNobody)
            QVERIFY(nobody.emplace().permissionsBind());
        WritePage(path, newPageText());
    }

    QCOMPARE(readBytes(path), NewPageBytes);
    QCOMPARE(identityOf(path), identity);
    QCOMPARE(entriesOf(dir.path()), entries);
    if (!otherName.isEmpty())
        QCOMPARE(readBytes(dir.filePath(otherName)), NewPageBytes);
}

void TestReplace::diskFault_keepsEarlierPageAndSaysWhy_data()
{
    QTest::addColumn<DiskFault>("fault");
    QTest::addColumn<int>("error"); // 0 for "Stream write error"

    QTest::newRow("sync fails when the disk fills on write-back") << DiskFault::SyncFailsOnWriteback << 0;
    QTest::newRow("read-only file system") << DiskFault::ReadOnlyFileSystem << EROFS;
    QTest::newRow("immutable page") << DiskFault::ImmutablePage << EPERM;
    QTest::newRow("full disk, page written in place") << DiskFault::FullDiskInPlace << 0;
    QTest::newRow("full disk, no room for old and new page") << DiskFault::FullDiskNoRoomForTwo << 0;
}

void TestReplace::diskFault_keepsEarlierPageAndSaysWhy()
{
    QFETCH(DiskFault, fault);
    QFETCH(int, error);
    QTemporaryDir dir;
    std::optional<ScratchMount> mount;
    if (fault != DiskFault::ImmutablePage
        && !mount.emplace(fault == DiskFault::SyncFailsOnWriteback ? ScratchMount::Ext4OverFullBacking
                                                                   : ScratchMount::Tmpfs).isMounted())
        QSKIP("Mounting a file system of the test's own takes root");
    const QString folder = mount ? mount->path() : dir.path();
    const QString path = folder + u"/index.html"_s;
    const QByteArray earlier(fault == DiskFault::FullDiskNoRoomForTwo ? 3 << 20 : 100000, 'e');
    QVERIFY(writeSynced(path, earlier));
    qsizetype newLength = 1000;
    switch (fault) {
    case DiskFault::SyncFailsOnWriteback:
        newLength = 8 << 20; // lands in the page cache, fails on its way to the disk
        break;
    case DiskFault::ReadOnlyFileSystem:
        QVERIFY(mount->remountReadOnly());
        break;
    case DiskFault::ImmutablePage:
        if (!setImmutable(path, true))
            QSKIP("This file system, or this user, cannot make a file immutable");
        break;
    case DiskFault::FullDiskInPlace:
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder + u"/other"_s).constData()), 0);
        newLength = 8 << 20;
        break;
    case DiskFault::FullDiskNoRoomForTwo:
        newLength = 2 << 20;
        break;
    }
    const QStringList entries = entriesOf(folder);

    const QString failure = failureOf(path, QString(newLength, u'x'));
    if (fault == DiskFault::ImmutablePage)
        QVERIFY(setImmutable(path, false));

    QCOMPARE(failure, error ? u"Cannot create file \"%1\". %2"_s.arg(path, systemReason(error)) : u"Stream write error"_s);
    QCOMPARE(readBytes(path), earlier);
    QCOMPARE(entriesOf(folder), entries);
}

QTEST_GUILESS_MAIN(TestReplace)
#include "tst_replace.moc"
