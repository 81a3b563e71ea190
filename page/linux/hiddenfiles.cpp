// SPDX-License-Identifier: GPL-3.0-or-later
#include "hiddenfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace page::detail {

namespace {

constexpr char RecordPrefix[] = "unfinished";
// More than a record holds: a folder's path, two names and their ends.
constexpr qsizetype MaxRecordBytes = 3 * 4096 + 3;

// What a record says: the folder, the hidden file's name there and, where
// the file was taking its own name through a placeholder, that name.
struct Recorded
{
    QByteArray folderPath;
    QByteArray hiddenName;
    QByteArray takingName;
};

std::optional<Recorded> readRecord(int record)
{
    QByteArray bytes(MaxRecordBytes, Qt::Uninitialized);
    const ssize_t got =
        retryingOnInterrupt([&] { return ::pread(record, bytes.data(), bytes.size(), 0); });
    if (got <= 0 || got == bytes.size())
        return std::nullopt;
    bytes.truncate(got);
    const QByteArrayList parts = bytes.split('\0');
    // Each part ends with a NUL: the last split is empty.
    if (parts.size() < 3 || parts.size() > 4 || !parts.constLast().isEmpty())
        return std::nullopt;
    return Recorded{parts[0], parts[1], parts.size() == 4 ? parts[2] : QByteArray()};
}

// An entry of `folder` that a killed save of the saver's left: a regular
// file of one name, the saver's own.
bool saversLoneFile(int folder, const QByteArray &name, struct stat *status)
{
    return ::fstatat(folder, name.constData(), status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(status->st_mode) && status->st_uid == ::geteuid() && status->st_nlink == 1;
}

// Finishes or removes the hidden file a record names. Whether the folder
// changed.
bool cleanUp(int folder, const Recorded &recorded, const QByteArray &pageName)
{
    struct stat hidden, placeholder;
    if (recorded.hiddenName == pageName || !saversLoneFile(folder, recorded.hiddenName, &hidden))
        return false;
    // The whole page was taking its name: an empty placeholder of the
    // save's own holds that name still, and the page takes it.
    if (!recorded.takingName.isEmpty() && recorded.takingName != pageName
        && saversLoneFile(folder, recorded.takingName, &placeholder) && placeholder.st_size == 0
        && ::renameat(folder, recorded.hiddenName.constData(), folder,
                      recorded.takingName.constData())
            == 0) {
        const UniqueFd taken(::openat(folder, recorded.takingName.constData(),
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (taken.isValid())
            syncFolder(folder, taken.get());
        return true;
    }
    return ::unlinkat(folder, recorded.hiddenName.constData(), 0) == 0;
}

} // namespace

HiddenFileRecord HiddenFileRecord::make(const QByteArray &folderPath, const QByteArray &hiddenName)
{
    HiddenFileRecord record;
    record.m_stateFolder = OpenOwnFolder(StateHome());
    if (!record.m_stateFolder)
        return record;
    const QByteArray name = RecordPrefix + hiddenName;
    record.m_file = UniqueFd(retryingOnInterrupt([&] {
        return ::openat(record.m_stateFolder->folder.get(), name.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }));
    if (!record.m_file.isValid())
        return record;
    record.m_name = name;
    const QByteArray contents = folderPath + '\0' + hiddenName + '\0';
    if (::flock(record.m_file.get(), LOCK_EX | LOCK_NB) != 0
        || !writeAll(record.m_file.get(), contents.constData(), contents.size()))
        return {}; // what was made goes with `record`
    return record;
}

HiddenFileRecord::HiddenFileRecord(HiddenFileRecord &&other) noexcept
    : m_stateFolder(std::exchange(other.m_stateFolder, std::nullopt))
    , m_name(std::exchange(other.m_name, QByteArray()))
    , m_file(std::move(other.m_file))
{
}

HiddenFileRecord &HiddenFileRecord::operator=(HiddenFileRecord &&other) noexcept
{
    if (this != &other) {
        drop();
        m_stateFolder = std::exchange(other.m_stateFolder, std::nullopt);
        m_name = std::exchange(other.m_name, QByteArray());
        m_file = std::move(other.m_file);
    }
    return *this;
}

void HiddenFileRecord::drop()
{
    if (!m_stateFolder)
        return;
    const int error = errno;
    if (!m_name.isEmpty())
        ::unlinkat(m_stateFolder->folder.get(), m_name.constData(), 0);
    m_file.reset();
    RemoveWhereEmpty(*m_stateFolder);
    m_stateFolder.reset();
    errno = error;
}

void HiddenFileRecord::takingName(const QByteArray &name)
{
    const QByteArray contents = name + '\0';
    if (m_file.isValid())
        writeAll(m_file.get(), contents.constData(), contents.size());
}

bool CleanUpAfterKilledSaves(int folder, const QByteArray &folderPath, const QByteArray &pageName)
{
    const std::optional<OwnFolder> state = OpenOwnFolder(StateHome(), false);
    if (!state)
        return false;
    const int listed = ::openat(state->folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    bool changed = false;
    while (const dirent *entry = ::readdir(entries)) {
        if (qstrncmp(entry->d_name, RecordPrefix, sizeof RecordPrefix - 1) != 0)
            continue;
        // A record a running save holds is that save's.
        const UniqueFd record(::openat(state->folder.get(), entry->d_name,
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!record.isValid() || ::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        const std::optional<Recorded> recorded = readRecord(record.get());
        if (recorded && recorded->folderPath != folderPath)
            continue;
        // A record a kill cut short, before its first write, names nothing
        // to act on, and goes as it is.
        if (recorded)
            changed = cleanUp(folder, *recorded, pageName) || changed;
        ::unlinkat(state->folder.get(), entry->d_name, 0);
    }
    ::closedir(entries);
    return changed;
}

} // namespace page::detail
