// SPDX-License-Identifier: GPL-3.0-or-later
#include "destination.h"

#include "inplace.h"
#include "messages.h"

#include "backup.h"
#include "file.h"
#include "metadata.h"
#include "newfile.h"
#include "pathwalk.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

// The reason given for a name that is a device or a pipe: something is
// there, and it is not a page to replace.
constexpr DWORD NotARegularFile = ERROR_FILE_EXISTS;

struct ExistingPage
{
    UniqueHandle handle;
    BY_HANDLE_FILE_INFORMATION information{};
    // Where the page is, links and junctions followed: written there, as on
    // Linux, and the link stays a link.
    QString finalPath;

    qint64 size() const
    {
        return qint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    }
};

// The path the system reached the open file by, links followed; `path`
// itself where it cannot say.
QString finalPathOf(HANDLE file, const QString &path)
{
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), DWORD(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= buffer.size())
        return path;
    QString reached = QString::fromWCharArray(buffer.data(), length);
    if (reached.startsWith(u"\\\\?\\UNC\\"))
        reached = u"\\\\" + reached.mid(8);
    else if (reached.startsWith(u"\\\\?\\"))
        reached = reached.mid(4);
    return QDir::fromNativeSeparators(reached);
}

// The page that is there, opened for reading and writing but not changed;
// nullopt when there is none yet. Only a file on disk is kept open: a
// folder, a device or a pipe is refused.
std::optional<ExistingPage> openExistingPage(const QString &path)
{
    ExistingPage page;
    page.handle = UniqueHandle(CreateFileW(nativeOf(path).c_str(), GENERIC_WRITE | GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!page.handle.isValid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        refuse(path, error);
    }
    if (GetFileType(page.handle.get()) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(page.handle.get(), &page.information)
        || (page.information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        refuse(path, NotARegularFile);
    page.finalPath = finalPathOf(page.handle.get(), path);
    return page;
}

// The page goes to a new file beside it, which takes the page's name once
// every byte is on disk: ReplaceFile keeps the earlier page's attributes,
// security and streams.
class NewFileDestination final : public PageDestination
{
public:
    NewFileDestination(const QString &path, std::optional<ExistingPage> page, UniqueHandle file,
                       const QString &filePath)
        : m_path(path)
        , m_page(std::move(page))
        , m_file(std::move(file))
        , m_filePath(filePath)
    {
    }

    ~NewFileDestination() override
    {
        m_file.reset();
        if (!m_filePath.isEmpty())
            DeleteFileW(nativeOf(m_filePath).c_str());
    }

    void write(const char *data, qint64 size) override
    {
        if (!writeAll(m_file.get(), data, size))
            throw streamWriteError();
    }

    void commit() override
    {
        // Only a page known to be on disk takes the name.
        if (!FlushFileBuffers(m_file.get()) || !m_file.close())
            throw streamWriteError();
        if (m_page)
            replace();
        else if (!MoveFileExW(nativeOf(m_filePath).c_str(), nativeOf(m_path).c_str(),
                              MOVEFILE_WRITE_THROUGH))
            refuse(m_path, GetLastError());
        m_filePath.clear();
    }

private:
    // With a name for the earlier page while the new one takes its place:
    // where ReplaceFile stops halfway (1177), the earlier page is there, not
    // gone, and the new one is moved into place after all, or the earlier
    // one back. Neither is ever deleted while it is the only one.
    void replace()
    {
        const QString target = m_page->finalPath;
        const QString backup = folderOf(target) + u"/.htmlpage-earlier-"
            + QString::number(GetCurrentProcessId()) + u'-' + QString::number(GetTickCount64());
        m_page.reset();
        if (ReplaceFileW(nativeOf(target).c_str(), nativeOf(m_filePath).c_str(),
                         nativeOf(backup).c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr)) {
            DeleteFileW(nativeOf(backup).c_str());
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            refuse(m_path, error); // both as they were
        if (MoveFileExW(nativeOf(m_filePath).c_str(), nativeOf(target).c_str(),
                        MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(nativeOf(backup).c_str());
            return;
        }
        if (MoveFileExW(nativeOf(backup).c_str(), nativeOf(target).c_str(), MOVEFILE_WRITE_THROUGH))
            refuse(m_path, error);
        m_filePath.clear(); // kept: the earlier page is in the backup
        throw streamWriteErrorKeptBackup(backup);
    }

    QString m_path; // as the user named it, for messages
    std::optional<ExistingPage> m_page;
    UniqueHandle m_file;
    QString m_filePath; // empty once it has the page's name
};

// An existing page written over in place, with a backup of it kept until the
// new page is on disk.
class InPlacePage final : public InPlaceFile
{
public:
    InPlacePage(const QString &path, ExistingPage page)
        : m_path(path)
        , m_page(std::move(page))
    {
    }

    void reserve(qint64 size) override
    {
        // Room without a change of size: a crash before the first write
        // leaves the earlier page as it was. A file system that cannot
        // reserve is written as it is, as on Linux; a full one is not.
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = std::max(size, m_page.size());
        if (!SetFileInformationByHandle(page(), FileAllocationInfo, &room, sizeof room)
            && (GetLastError() == ERROR_DISK_FULL || GetLastError() == ERROR_HANDLE_DISK_FULL))
            throw streamWriteError();
    }

    bool giveBackRoom() override
    {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = m_page.size();
        return SetFileInformationByHandle(page(), FileAllocationInfo, &room, sizeof room);
    }

    QString keepBackup() override
    {
        m_backup =
            KeepBackup(QFileInfo(m_path).fileName(), page(), m_page.size(), m_page.finalPath);
        return m_backup.path;
    }

    bool writeAt(const char *data, qint64 size, qint64 offset) override
    {
        return writeAll(page(), data, size, offset);
    }

    bool finish(qint64 size) override
    {
        LARGE_INTEGER end;
        end.QuadPart = size;
        return SetFilePointerEx(page(), end, nullptr, FILE_BEGIN) && SetEndOfFile(page())
            && FlushFileBuffers(page());
    }

    bool putBack() override
    {
        return copyContents(m_backup.file.get(), page(), m_page.size()) && finish(m_page.size());
    }

    QString removeBackup() override
    {
        return RemoveBackup(m_backup) ? QString() : reasonFor(GetLastError());
    }

private:
    HANDLE page() const { return m_page.handle.get(); }

    QString m_path;
    ExistingPage m_page;
    Backup m_backup;
};

} // namespace

std::unique_ptr<PageDestination> OpenPageDestination(const QString &path,
                                                     const std::function<qint64()> &pageSize)
{
    // The system would read the name only up to its first NUL.
    if (path.contains(QChar(0)))
        refuse(path, ERROR_INVALID_NAME);
    RefuseStrangersLinks(path);
    std::optional<ExistingPage> page = openExistingPage(path);
    // A replace would leave the page's other names with the old text.
    if (!page || page->information.nNumberOfLinks == 1) {
        QString filePath;
        // The new page is open to no one the earlier one is not, from its
        // first byte on.
        UniqueHandle file = CreateNewFile(folderOf(page ? page->finalPath : path), filePath,
                                          PageMetadata(page ? page->handle.get() : nullptr));
        if (file.isValid())
            return std::make_unique<NewFileDestination>(path, std::move(page), std::move(file),
                                                        filePath);
        if (!page)
            refuse(path, GetLastError());
    }
    return InPlaceDestination(std::make_unique<InPlacePage>(path, std::move(*page)), pageSize());
}

} // namespace page::detail
