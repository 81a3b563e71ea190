// SPDX-License-Identifier: GPL-3.0-or-later
#include "inplace.h"

#include "messages.h"

#include <utility>

namespace page::detail {

namespace {

class InPlace final : public PageDestination
{
public:
    InPlace(std::unique_ptr<InPlaceFile> file, qint64 pageSize)
        : m_file(std::move(file))
    {
        // Room first, so that the backup cannot take the page's room; then
        // the backup, before the first byte of the page changes.
        m_file->reserve(pageSize);
        try {
            m_backup = m_file->keepBackup();
        } catch (...) {
            m_file->giveBackRoom(); // refused: the page as it was, room and all
            throw;
        }
    }

    ~InPlace() override
    {
        // Left halfway by something other than a failed write: the earlier
        // page goes back, or stays in its backup.
        if (m_backup.isEmpty())
            return;
        try {
            putBackWhole();
        } catch (const Error &) {
        }
    }

    void write(const char *data, qint64 size) override
    {
        try {
            m_file->writeAt(data, size, m_written);
        } catch (const Error &) {
            fail();
        }
        m_written += size;
    }

    void commit() override
    {
        try {
            m_file->finish(m_written);
        } catch (const Error &) {
            fail();
        }
        // Saved: a backup left behind is said, not kept in silence.
        m_backup.clear();
        m_file->removeBackup();
    }

private:
    // The earlier page back over the new bytes, and its backup gone.
    void putBackWhole()
    {
        m_backup.clear();
        m_file->putBack();
        m_file->removeBackup();
    }

    [[noreturn]] void fail()
    {
        const QString backup = m_backup;
        try {
            putBackWhole();
        } catch (const Error &) {
            throw streamWriteErrorKeptBackup(backup);
        }
        throw streamWriteError();
    }

    std::unique_ptr<InPlaceFile> m_file;
    QString m_backup; // empty once the backup is no longer needed
    qint64 m_written = 0;
};

} // namespace

std::unique_ptr<PageDestination> InPlaceDestination(std::unique_ptr<InPlaceFile> file,
                                                    qint64 pageSize)
{
    return std::make_unique<InPlace>(std::move(file), pageSize);
}

} // namespace page::detail
