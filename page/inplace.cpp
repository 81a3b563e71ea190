// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefile_p.h"

#include <algorithm>
#include <utility>

namespace page::detail {

namespace {

class InPlace final : public PageDestination
{
public:
    InPlace(std::unique_ptr<InPlaceFile> file, qint64 pageSize)
        : m_file(std::move(file))
    {
        // Room first, so that the copy cannot take the page's room; then
        // the copy, before the first byte of the page changes.
        m_file->reserve(pageSize);
        m_copy = m_file->keepCopy();
    }

    ~InPlace() override
    {
        // Left halfway by something other than a failed write: the earlier
        // page goes back, or stays in its copy.
        if (!m_copy.isEmpty() && m_file->putBack(m_copy))
            m_file->removeCopy(m_copy);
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
        // Saved: a copy left behind is said, not kept in silence.
        const QString copy = std::exchange(m_copy, QString());
        if (const QString reason = m_file->removeCopy(copy); !reason.isEmpty())
            throw copyLeft(copy, reason);
    }

private:
    [[noreturn]] void fail()
    {
        const QString copy = std::exchange(m_copy, QString());
        if (!m_file->putBack(copy) || !m_file->removeCopy(copy).isEmpty())
            throw streamWriteErrorKeptCopy(copy);
        throw streamWriteError();
    }

    std::unique_ptr<InPlaceFile> m_file;
    QString m_copy; // empty once the copy is no longer needed
    qint64 m_written = 0;
};

} // namespace

bool CopyThroughBuffer(qint64 size, const std::function<qint64(char *data, qint64 size, qint64 offset)> &read,
                       const std::function<bool(const char *data, qint64 size, qint64 offset)> &write)
{
    char buffer[64 * 1024];
    for (qint64 offset = 0; offset < size;) {
        const qint64 got = read(buffer, std::min<qint64>(size - offset, sizeof buffer), offset);
        if (got <= 0 || !write(buffer, got, offset))
            return false;
        offset += got;
    }
    return true;
}

bool WriteInPieces(const char *data, qint64 size, qint64 offset,
                   const std::function<qint64(const char *data, qint64 size, qint64 offset)> &writeSome)
{
    while (size > 0) {
        const qint64 done = writeSome(data, size, offset);
        if (done <= 0)
            return false;
        data += done;
        size -= done;
        if (offset >= 0)
            offset += done;
    }
    return true;
}

std::unique_ptr<PageDestination> InPlaceDestination(std::unique_ptr<InPlaceFile> file, qint64 pageSize)
{
    return std::make_unique<InPlace>(std::move(file), pageSize);
}

} // namespace page::detail
