// SPDX-License-Identifier: GPL-3.0-or-later
#include "destination.h"

#include "inplace.h"
#include "messages.h"
#include "savedecision.h"

#include "backup.h"
#include "nativefile.h"
#include "metadata.h"
#include "newfile.h"
#include "owners.h"
#include "pathwalk.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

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

UniqueHandle openPage(const QString &path, DWORD access)
{
    // Backup semantics: a folder opens too, and is seen as one.
    return UniqueHandle(CreateFileW(nativeOf(path).c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// What is under the page's name, seen without opening it for writing.
FoundPage lookAt(const QString &path)
{
    FoundPage found;
    // Its owner is read where the saver may: where not, it counts as a
    // stranger's in a folder others may add to.
    UniqueHandle entry = openPage(path, FILE_READ_ATTRIBUTES | READ_CONTROL);
    if (!entry.isValid() && GetLastError() == ERROR_ACCESS_DENIED)
        entry = openPage(path, FILE_READ_ATTRIBUTES);
    if (!entry.isValid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            refuse(path, error);
        return found;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(entry.get()) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(entry.get(), &information))
        found.kind = FoundPage::Kind::OtherFile;
    else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        found.kind = FoundPage::Kind::Folder;
    else
        found.kind = FoundPage::Kind::RegularFile;
    found.strangers = PlantedByStranger(entry.get(), folderOf(finalPathOf(entry.get(), path)));
    return found;
}

// The page, opened to be written but not changed, with as much of reading
// it and deleting it (which a replace needs) as the saver may have.
ExistingPage openExisting(const QString &path, FoundPage &found)
{
    for (const DWORD extra : {GENERIC_READ | DELETE, DWORD(GENERIC_READ), DWORD(DELETE), 0ul}) {
        ExistingPage page;
        page.handle = openPage(path, GENERIC_WRITE | READ_CONTROL | extra);
        if (!page.handle.isValid() && GetLastError() == ERROR_ACCESS_DENIED)
            continue;
        if (!page.handle.isValid()
            || !GetFileInformationByHandle(page.handle.get(), &page.information))
            refuse(path, GetLastError());
        found.readable = extra & GENERIC_READ;
        found.replaceable = extra & DELETE;
        found.otherNames = page.information.nNumberOfLinks > 1;
        // A file that takes the page's place is the saver's.
        found.newFileKeepsAll = OwnedBySaver(page.handle.get());
        page.finalPath = finalPathOf(page.handle.get(), path);
        return page;
    }
    refuse(path, ERROR_ACCESS_DENIED);
}

// The page goes to a new file beside it, which takes the page's name once
// every byte is on disk: ReplaceFile keeps the earlier page's attributes,
// security and streams.
class NewFileDestination final : public PageDestination
{
public:
    NewFileDestination(const QString &path, const QString &target, std::optional<ExistingPage> page,
                       NewFile file)
        : m_path(path)
        , m_target(target)
        , m_page(std::move(page))
        , m_file(std::move(file))
    {
    }

    void write(const char *data, qint64 size) override
    {
        if (!writeAll(m_file.handle(), data, size))
            throw streamWriteError();
    }

    void commit() override
    {
        // Only a page known to be on disk takes the name, and only a page
        // about to take it outlives its handle.
        if (!FlushFileBuffers(m_file.handle()) || !m_file.close())
            throw streamWriteError();
        QString earlier;
        if (m_page)
            earlier = replace();
        else if (!m_file.link(m_target))
            refuse(m_path, GetLastError());
        // The page is saved; the earlier one goes, or the message names it
        // (another program may hold it open).
        if (!earlier.isEmpty() && !DeleteFileW(nativeOf(earlier).c_str()))
            throw backupLeft(earlier, reasonFor(GetLastError()));
    }

private:
    // With a name for the earlier page while the new one takes its place:
    // where ReplaceFile stops halfway (1177), the earlier page is there, not
    // gone, and the new one is moved into place after all, or the earlier
    // one back. Neither is ever deleted while it is the only one. Returns
    // the name the earlier page was given, to be removed.
    QString replace()
    {
        const QString &target = m_target;
        const QString backup = folderOf(target) + u"/.htmlpage-earlier-"
            + QString::number(GetCurrentProcessId()) + u'-' + QString::number(GetTickCount64());
        m_page.reset();
        if (ReplaceFileW(nativeOf(target).c_str(), nativeOf(m_file.path()).c_str(),
                         nativeOf(backup).c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr)) {
            m_file.named();
            return backup;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            refuse(m_path, error); // both as they were
        if (m_file.link(target))
            return backup;
        // The earlier page back in place: the save failed for the reason
        // the new page could not be moved.
        const DWORD moveError = GetLastError();
        if (MoveFileExW(nativeOf(backup).c_str(), nativeOf(target).c_str(), MOVEFILE_WRITE_THROUGH))
            refuse(m_path, moveError);
        m_file.named(); // kept: the earlier page is in the backup
        throw streamWriteErrorKeptBackup(backup);
    }

    QString m_path; // as the user named it, for messages
    QString m_target; // where the page goes, links followed
    std::optional<ExistingPage> m_page;
    NewFile m_file;
};

// An existing page written over in place, with a backup of it kept until the
// new page is on disk.
class InPlacePage final : public InPlaceFile
{
public:
    InPlacePage(const QString &path, ExistingPage page, const QDateTime &savedAt)
        : m_path(path)
        , m_page(std::move(page))
        , m_savedAt(savedAt)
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

    void giveBackRoom() override
    {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = m_page.size();
        SetFileInformationByHandle(page(), FileAllocationInfo, &room, sizeof room);
    }

    QString keepBackup() override
    {
        m_backup.emplace(KeepBackup(QFileInfo(m_path).fileName(), page(), m_page.size(),
                                    m_page.finalPath, m_savedAt));
        return m_backup->path;
    }

    void writeAt(const char *data, qint64 size, qint64 offset) override
    {
        if (!writeAll(page(), data, size, offset))
            throw streamWriteError();
    }

    void finish(qint64 size) override
    {
        LARGE_INTEGER end;
        end.QuadPart = size;
        if (!SetFilePointerEx(page(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(page())
            || !FlushFileBuffers(page()))
            throw streamWriteError();
    }

    void putBack() override
    {
        if (!copyContents(m_backup->file->handle(), page(), m_page.size()))
            throw streamWriteError();
        finish(m_page.size());
    }

    void removeBackup() override
    {
        if (!RemoveBackup(*m_backup))
            throw backupLeft(m_backup->path, reasonFor(GetLastError()));
    }

private:
    HANDLE page() const { return m_page.handle.get(); }

    QString m_path;
    ExistingPage m_page;
    QDateTime m_savedAt;
    std::optional<Backup> m_backup;
};

// Where a new page named `path` goes: that name, or where a link under it
// leads to nothing yet, there, as on Linux.
QString newPageTarget(const QString &path)
{
    const UniqueHandle link(
        CreateFileW(nativeOf(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.isValid())
        return path;
    // The system follows the link to make the file it leads to, which
    // tells where that is, and deletes it again.
    const UniqueHandle target(CreateFileW(nativeOf(path).c_str(), DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!target.isValid())
        refuse(path, GetLastError());
    return finalPathOf(target.get(), path);
}

std::unique_ptr<PageDestination> newPage(const QString &path)
{
    const QString target = newPageTarget(path);
    std::optional<NewFile> file = NewFile::create({folderOf(target)}, PageMetadata());
    if (!file)
        refuse(path, GetLastError());
    return std::make_unique<NewFileDestination>(path, target, std::nullopt, std::move(*file));
}

} // namespace

std::unique_ptr<PageDestination> OpenPageDestination(const QString &path,
                                                     const std::function<qint64()> &pageSize,
                                                     const QDateTime &savedAt)
{
    // The system would read the name only up to its first NUL.
    if (path.contains(QChar(0)))
        refuse(path, ERROR_INVALID_NAME);
    if (NamesADevice(path))
        throw deviceName(path);
    WalkPath(path);
    std::optional<ExistingPage> page;
    const SaveDecision decision = DecideSaveOrRefuse(
        path, lookAt(path), [&](FoundPage &found) { page = openExisting(path, found); });
    if (decision.way == SaveWay::NewPage)
        return newPage(path);
    if (decision.way == SaveWay::Replace) {
        // The new page is open to no one the earlier one is not, from its
        // first byte on.
        std::optional<NewFile> file =
            NewFile::create({folderOf(page->finalPath)}, PageMetadata(page->handle.get()));
        if (file) {
            const QString target = page->finalPath; // before the page is moved
            return std::make_unique<NewFileDestination>(path, target, std::move(*page),
                                                        std::move(*file));
        }
        if (decision.withoutNewFile != Refusal::None)
            ThrowRefusal(path, decision.withoutNewFile);
    }
    return InPlaceDestination(std::make_unique<InPlacePage>(path, std::move(*page), savedAt),
                              pageSize());
}

} // namespace page::detail
