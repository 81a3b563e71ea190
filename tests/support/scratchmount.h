// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/statvfs.h>
#include <unistd.h>

// A file system of a test's own, mounted while the object lives. Mounting
// takes root, as CI runs: a test skips without it, and fails where root
// could not make the file system (failure() says why).
class ScratchMount
{
public:
    enum Kind {
        // A tmpfs of 4 MB.
        Tmpfs,
        // ext4 on a loop device whose backing file lies on a tmpfs far too
        // small for it: writes land in the page cache and succeed, and the
        // disk fills only when they are written back, so the sync fails.
        Ext4OverFullBacking,
        // ext2 (no fallocate; no blocks kept for root) and btrfs (copy on
        // write: an overwrite needs room of its own), each on a 32 MB loop
        // image.
        Ext2,
        Btrfs,
        // Plain ext4 on a 32 MB image.
        Ext4,
        // FAT32 and exFAT, as on USB sticks and SD cards: no hard links, no
        // O_TMPFILE, no rename flags. Through FUSE (fusefat, exfat-fuse),
        // which every kernel has, on images of 40 and 32 MB.
        Fat,
        Exfat,
    };

    static bool canMount() { return geteuid() == 0; }

    explicit ScratchMount(Kind kind)
    {
        if (!canMount() || !m_dir.isValid())
            return;
        QDir(m_dir.path()).mkdir(QStringLiteral("fs"));
        switch (kind) {
        case Tmpfs:
            m_mounted = mountTmpfs(path(), QStringLiteral("size=4m,mode=0777"));
            return;
        case Ext4OverFullBacking: {
            const QString backing = m_dir.filePath(QStringLiteral("backing"));
            QDir(m_dir.path()).mkdir(QStringLiteral("backing"));
            if (!mountTmpfs(backing, QStringLiteral("size=2m")))
                return;
            m_backing = backing;
            mountImage(backing + QStringLiteral("/image"), 64,
                       {QStringLiteral("mkfs.ext4"), QStringLiteral("-q")});
            return;
        }
        case Ext2:
            mountImage(m_dir.filePath(QStringLiteral("image")), 32,
                       {QStringLiteral("mkfs.ext2"), QStringLiteral("-q"), QStringLiteral("-m"),
                        QStringLiteral("0")});
            return;
        case Btrfs:
            mountImage(
                m_dir.filePath(QStringLiteral("image")), 32,
                {QStringLiteral("mkfs.btrfs"), QStringLiteral("-q"), QStringLiteral("--mixed")});
            return;
        case Ext4:
            mountImage(m_dir.filePath(QStringLiteral("image")), 32,
                       {QStringLiteral("mkfs.ext4"), QStringLiteral("-q")});
            return;
        case Fat:
            // FAT32 as FAT32 must be, with at least 65,525 clusters: 40 MB
            // of one sector each. Debian 13's fusefat, on FUSE 3, will not
            // mount one with fewer.
            mountFuse(QStringLiteral("mkfs.vfat"),
                      {QStringLiteral("-F"), QStringLiteral("32"), QStringLiteral("-s"),
                       QStringLiteral("1")},
                      40, false);
            return;
        case Exfat:
            mountFuse(QStringLiteral("mkfs.exfat"), {}, 32, true);
            return;
        }
    }

    ~ScratchMount()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {path()});
        if (!m_backing.isEmpty())
            run(QStringLiteral("umount"), {m_backing});
        if (!m_loop.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool isMounted() const { return m_mounted; }
    // Whether a rename onto a name that exists replaces it, as POSIX has
    // it: Debian 13's fusefat, on FUSE 3, refuses one (EEXIST).
    bool renamesOntoAName() const
    {
        const QString from = filePath(QStringLiteral("rename-from")),
                      onto = filePath(QStringLiteral("rename-onto"));
        const bool made =
            QFile(from).open(QIODevice::WriteOnly) && QFile(onto).open(QIODevice::WriteOnly);
        const bool replaced = made
            && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData())
                == 0;
        QFile::remove(from);
        QFile::remove(onto);
        return replaced;
    }
    // Why it is not mounted.
    QByteArray failure() const { return m_failure.toUtf8(); }
    QString path() const { return m_dir.filePath(QStringLiteral("fs")); }
    QString filePath(const QString &name) const { return path() + u'/' + name; }

    bool remountReadOnly()
    {
        return run(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), path()});
    }

    // Fills the disk with a file of its own until only `bytes` are left
    // free (about: file systems count in blocks).
    bool fillLeaving(qint64 bytes)
    {
        ::sync();
        struct statvfs disk;
        if (::statvfs(QFile::encodeName(path()).constData(), &disk) != 0)
            return false;
        const qint64 filler = qint64(disk.f_bavail) * qint64(disk.f_frsize) - bytes;
        QFile file(filePath(QStringLiteral("filler")));
        if (filler <= 0 || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return filler <= 0;
        const QByteArray block(1 << 16, 'f');
        for (qint64 left = filler; left > 0; left -= block.size()) {
            if (file.write(block.constData(), std::min<qint64>(left, block.size())) <= 0)
                break; // full already: metadata took its share
        }
        file.close();
        ::sync();
        return true;
    }

private:
    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0)
            return true;
        m_failure = program + u' ' + arguments.join(u' ') + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAllStandardError()
                                     + process.errorString().toLocal8Bit());
        return false;
    }

    bool mountTmpfs(const QString &where, const QString &options)
    {
        return run(QStringLiteral("mount"),
                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                    QStringLiteral("tmpfs"), where});
    }

    void mountImage(const QString &image, int megabytes, QStringList mkfs)
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) {
            m_failure = QStringLiteral("cannot make the image: ") + file.errorString();
            return;
        }
        file.close();
        const QString program = mkfs.takeFirst();
        m_mounted = run(program, mkfs << image)
            && run(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("loop"), image, path()});
    }

    // A FUSE file system on an image: exfat-fuse takes a block device only,
    // fusefat the image itself.
    void mountFuse(const QString &mkfs, QStringList options, int megabytes, bool onLoopDevice)
    {
        const QString image = m_dir.filePath(QStringLiteral("image"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) {
            m_failure = QStringLiteral("cannot make the image: ") + file.errorString();
            return;
        }
        file.close();
        if (!run(mkfs, options << image))
            return;
        if (!onLoopDevice) {
            m_mounted = run(QStringLiteral("fusefat"),
                            {QStringLiteral("-o"), QStringLiteral("rw+"), image, path()});
            return;
        }
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"),
                      {QStringLiteral("-f"), QStringLiteral("--show"), image});
        if (!losetup.waitForFinished(60000) || losetup.exitCode() != 0) {
            m_failure = QStringLiteral("losetup: ")
                + QString::fromLocal8Bit(losetup.readAllStandardError());
            return;
        }
        m_loop = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
        m_mounted = run(QStringLiteral("mount.exfat-fuse"), {m_loop, path()});
    }

    QTemporaryDir m_dir;
    QString m_backing;
    QString m_loop;
    QString m_failure = QStringLiteral("mounting takes root");
    bool m_mounted = false;
};

// Skips where the fixture needs root and the test has none; fails where
// root could not make it.
#define REQUIRE_MOUNT(mount)                                                                       \
    do {                                                                                           \
        if (!ScratchMount::canMount())                                                             \
            QSKIP("Mounting a file system of the test's own needs root");                          \
        QVERIFY2((mount).isMounted(), (mount).failure().constData());                              \
    } while (false)
