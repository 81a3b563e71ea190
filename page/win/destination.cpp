#include "pagefile_p.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

#include <windows.h>

namespace page::detail {

namespace {

// The reason given for a name that is a device or a pipe: something is
// there, and it is not a page to replace.
constexpr DWORD NotARegularFile = ERROR_FILE_EXISTS;

// The system's own description, in the user's language (cannotCreate drops
// its trailing full stop and line break).
QString reasonFor(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString reason = length ? QString::fromWCharArray(text, length) : QString::number(error);
    LocalFree(text);
    return reason;
}

[[noreturn]] void refuse(const QString &path, DWORD error)
{
    throw cannotCreate(path, reasonFor(error));
}

std::wstring nativeOf(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString folderOf(const QString &path)
{
    return path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
}

// The page that is there, opened for writing but not changed; nullptr when
// there is none yet. Only a file on disk is kept open: a folder, a device or
// a pipe is refused.
HANDLE openExistingPage(const QString &path, BY_HANDLE_FILE_INFORMATION &information)
{
    const HANDLE page = CreateFileW(nativeOf(path).c_str(), GENERIC_WRITE | GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (page == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return nullptr;
        refuse(path, error);
    }
    if (GetFileType(page) != FILE_TYPE_DISK || !GetFileInformationByHandle(page, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(page);
        refuse(path, NotARegularFile);
    }
    return page;
}

// A new file beside the page, its name short whatever the page's name is.
HANDLE createTemporary(const QString &folder, QString &name)
{
    for (;;) {
        const QString candidate = folder + u"/.htmlpage-"
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        const HANDLE file = CreateFileW(nativeOf(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            name = candidate;
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
}

bool closeChecked(HANDLE &file)
{
    return CloseHandle(std::exchange(file, nullptr)) != 0;
}

class WindowsPageDestination final : public PageDestination
{
public:
    WindowsPageDestination(const QString &path, const std::function<qint64()> &pageSize)
        : path(path)
        , pageSize(pageSize)
    {
    }

    ~WindowsPageDestination() override
    {
        discardTemporary();
        if (page)
            CloseHandle(page);
    }

    bool inPlace() const { return temporary == nullptr; }
    HANDLE output() const { return inPlace() ? page : temporary; }

    void open()
    {
        page = openExistingPage(path, existing);
        // A replace would leave the page's other names with the old text.
        if (page && existing.nNumberOfLinks > 1)
            return reserveRoom();
        temporary = createTemporary(folderOf(path), temporaryPath);
        if (temporary == INVALID_HANDLE_VALUE) {
            temporary = nullptr;
            if (!page)
                refuse(path, GetLastError());
            reserveRoom();
        }
    }

    // Before a page is written over in place, the room for it is taken, so
    // that a full disk fails before any byte of the earlier page changes.
    void reserveRoom()
    {
        const qint64 size = qint64(existing.nFileSizeHigh) << 32 | existing.nFileSizeLow;
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = std::max(size, pageSize());
        if (!SetFileInformationByHandle(page, FileAllocationInfo, &room, sizeof room))
            throw streamWriteError();
    }

    void discardTemporary()
    {
        if (temporary)
            CloseHandle(std::exchange(temporary, nullptr));
        if (!temporaryPath.isEmpty())
            DeleteFileW(nativeOf(temporaryPath).c_str());
        temporaryPath.clear();
    }

    void write(const char *data, qint64 size) override
    {
        while (size > 0) {
            DWORD done = 0;
            const DWORD chunk = DWORD(std::min<qint64>(size, 1 << 30));
            if (!WriteFile(output(), data, chunk, &done, nullptr) || done == 0)
                throw streamWriteError();
            data += done;
            size -= done;
            written += done;
        }
    }

    void commit() override
    {
        if (inPlace()) {
            if (!SetEndOfFile(page) || !FlushFileBuffers(page) || !closeChecked(page))
                throw streamWriteError();
            return;
        }
        // Only a page known to be on disk takes the name.
        if (!FlushFileBuffers(temporary) || !closeChecked(temporary))
            throw streamWriteError();
        // ReplaceFile keeps the page's attributes, security and streams.
        const bool replaced = page
            ? (CloseHandle(std::exchange(page, nullptr)),
               ReplaceFileW(nativeOf(path).c_str(), nativeOf(temporaryPath).c_str(), nullptr,
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            : MoveFileExW(nativeOf(temporaryPath).c_str(), nativeOf(path).c_str(), MOVEFILE_WRITE_THROUGH);
        if (!replaced)
            refuse(path, GetLastError());
        temporaryPath.clear();
    }

private:
    QString path;                    // as the user named it, for messages
    std::function<qint64()> pageSize;
    HANDLE page = nullptr;           // the existing page, open for writing
    BY_HANDLE_FILE_INFORMATION existing {};
    HANDLE temporary = nullptr;
    QString temporaryPath;           // empty unless a temporary file of ours exists
    qint64 written = 0;
};

} // namespace

std::unique_ptr<PageDestination> OpenPageDestination(const QString &absolutePath,
                                                     const std::function<qint64()> &pageSize)
{
    auto destination = std::make_unique<WindowsPageDestination>(absolutePath, pageSize);
    destination->open();
    return destination;
}

} // namespace page::detail
