// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QMap>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Small file helpers shared by the tests that save pages.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry of a folder, hidden ones included: a leftover temporary file
// must not escape notice.
inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives the file at `path` a second name (a page that has one is written
// in place).
inline bool hardLink(const QString &path, const QString &secondName)
{
#ifdef Q_OS_WIN
    return CreateHardLinkW(reinterpret_cast<const wchar_t *>(secondName.utf16()),
                           reinterpret_cast<const wchar_t *>(path.utf16()), nullptr);
#else
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData())
        == 0;
#endif
}

// The same, the second name `name` in the file's own folder.
inline bool hardLinkBeside(const QString &path, const QString &name)
{
    return hardLink(path, QFileInfo(path).absolutePath() + u'/' + name);
}

#ifndef Q_OS_WIN
// The blocks the disk gives the file, room reserved past its end included.
inline qint64 blocksOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks)
                                                                     : -1;
}
#endif

inline QByteArray withByteOrderMark(const QString &text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Every file and folder below `folder` with each file's bytes: compared before
// and after, it shows that nothing was touched, added or left behind.
inline QMap<QString, QByteArray> snapshotOf(const QString &folder)
{
    QMap<QString, QByteArray> snapshot;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        snapshot.insert(path, it.fileInfo().isDir() ? QByteArray("<folder>") : readBytes(path));
    }
    return snapshot;
}
