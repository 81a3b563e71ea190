#pragma once

// A fault held while a save runs, that binds whoever runs the test, root
// included. Where a platform has no fixture for a fault yet, binds() is false.

#ifdef Q_OS_UNIX
#include "filesizelimit.h"
#include "unprivileged.h"

#include <optional>
#endif

class FaultDuringSave
{
public:
    enum Kind {
        None,
        // The disk fills after the first 4 KB.
        DiskFull,
        // Files are accessed without the right to write to a folder made
        // read-only for the test.
        NoWritePermission,
    };

    explicit FaultDuringSave(Kind kind)
        : m_kind(kind)
    {
#ifdef Q_OS_UNIX
        if (kind == DiskFull)
            m_binds = m_diskFull.emplace(4096).isActive();
        if (kind == NoWritePermission)
            m_binds = m_unprivileged.emplace().permissionsBind();
#endif
    }

    bool binds() const { return m_kind == None || m_binds; }

private:
    Kind m_kind;
    bool m_binds = false;
#ifdef Q_OS_UNIX
    std::optional<FileSizeLimit> m_diskFull;
    std::optional<AsUnprivilegedUser> m_unprivileged;
#endif
};
