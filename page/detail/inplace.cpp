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
        if (!m_backup.isEmpty() && m_file->putBack())
            m_file->removeBackup();
    }

    void write(const char *data, qint64 size) override
    {
        if (!m_file->writeAt(data, size, m_written))
            fail();
        m_written += size;
    }

    void commit() override
    {
        if (!m_file->finish(m_written))
            fail();
        // Saved: a backup left behind is said, not kept in silence.
        const QString backup = std::exchange(m_backup, QString());
        if (const QString reason = m_file->removeBackup(); !reason.isEmpty())
            throw backupLeft(backup, reason);
    }

private:
    [[noreturn]] void fail()
    {
        const QString backup = std::exchange(m_backup, QString());
        if (!m_file->putBack() || !m_file->removeBackup().isEmpty())
            throw streamWriteErrorKeptBackup(backup);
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
