#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// A file system of a test's own, mounted while the object lives. Mounting
// takes root, as CI runs; elsewhere isMounted() is false and the test skips.
class ScratchMount
{
public:
    enum Kind {
        // A small tmpfs.
        Tmpfs,
        // ext4 on a loop device whose backing file lies on a tmpfs far too
        // small for it: writes land in the page cache and succeed, and the
        // disk fills only when they are written back, so the sync fails.
        Ext4OverFullBacking,
    };

    explicit ScratchMount(Kind kind)
    {
        if (geteuid() != 0 || !m_dir.isValid())
            return;
        QDir(m_dir.path()).mkdir(QStringLiteral("fs"));
        if (kind == Tmpfs) {
            m_mounted = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                             QStringLiteral("size=4m,mode=0777"), QStringLiteral("tmpfs"), path()});
            return;
        }
        const QString backing = m_dir.filePath(QStringLiteral("backing"));
        QDir(m_dir.path()).mkdir(QStringLiteral("backing"));
        if (!run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=2m"),
                  QStringLiteral("tmpfs"), backing}))
            return;
        m_backing = backing;
        const QString image = backing + QStringLiteral("/image");
        QFile file(image);
        m_mounted = file.open(QIODevice::WriteOnly) && file.resize(64 << 20)
            && QProcess::execute(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) == 0
            && run({QStringLiteral("-o"), QStringLiteral("loop"), image, path()});
    }

    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {path()});
        if (!m_backing.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {m_backing});
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.filePath(QStringLiteral("fs")); }
    QString filePath(const QString &name) const { return path() + u'/' + name; }

    bool remountReadOnly()
    {
        return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), path()});
    }

private:
    static bool run(const QStringList &mountArguments)
    {
        return QProcess::execute(QStringLiteral("mount"), mountArguments) == 0;
    }

    QTemporaryDir m_dir;
    QString m_backing;
    bool m_mounted = false;
};
