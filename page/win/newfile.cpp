// SPDX-License-Identifier: GPL-3.0-or-later
#include "newfile.h"

#include <QRandomGenerator>

namespace page::detail {

namespace {

bool deleteOnClose(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{remove};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace

NewFile::NewFile(UniqueHandle file, QString path)
    : m_file(std::move(file))
    , m_path(std::move(path))
{
}

NewFile::NewFile(NewFile &&other) noexcept
    : m_file(std::move(other.m_file))
    , m_path(std::exchange(other.m_path, QString()))
{
}

NewFile::~NewFile()
{
    // The system deletes it as it closes, unless it was kept or the file
    // system cannot: then it goes by name.
    m_file.reset();
    if (!m_path.isEmpty())
        DeleteFileW(nativeOf(m_path).c_str());
}

std::optional<NewFile> NewFile::create(const Folder &folder, const Access &access)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, access.descriptor(), FALSE};
    for (;;) {
        const QString candidate = folder.path + u"/.htmlpage-"
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        // Shared for deleting: it takes its own name while still open (the
        // backup of a page written in place), which Windows otherwise refuses.
        UniqueHandle file(CreateFileW(nativeOf(candidate).c_str(),
                                      GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                      access.descriptor() ? &attributes : nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isValid()) {
            // Nothing is left of it if the program is killed before it is
            // whole. Where a file system cannot do this, the save itself
            // still removes it on every failure.
            deleteOnClose(file.get(), true);
            return NewFile(std::move(file), candidate);
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return std::nullopt;
    }
}

bool NewFile::keepOnClose()
{
    // A closed file was kept before it closed.
    return !m_file.isValid() || deleteOnClose(m_file.get(), false);
}

bool NewFile::close()
{
    return keepOnClose() && m_file.close();
}

bool NewFile::link(const QString &name)
{
    // Only a file about to take its name outlives its handle.
    if (!keepOnClose())
        return false;
    if (!MoveFileExW(nativeOf(m_path).c_str(), nativeOf(name).c_str(), MOVEFILE_WRITE_THROUGH))
        return false;
    named();
    return true;
}

} // namespace page::detail
