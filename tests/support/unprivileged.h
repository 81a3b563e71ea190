// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savefailure.h"

#include <cstdlib>

#include <unistd.h>

// While alive, files are accessed as the user "nobody" when the process runs
// as root, so that a missing write permission applies as it does for a user.
// Only the effective ids change, so they can be given back.
class AsUnprivilegedUser
{
public:
    static constexpr uid_t Nobody = 65534;

    AsUnprivilegedUser()
    {
        if (geteuid() == 0)
            m_dropped = setegid(Nobody) == 0 && seteuid(Nobody) == 0;
    }
    ~AsUnprivilegedUser()
    {
        if (m_dropped && seteuid(0) == 0 && setegid(0) != 0)
            std::abort(); // a test that went on as nobody would prove nothing
    }
    AsUnprivilegedUser(const AsUnprivilegedUser &) = delete;
    AsUnprivilegedUser &operator=(const AsUnprivilegedUser &) = delete;

    // Whether file permissions now apply: either not root, or no longer root.
    bool permissionsApply() const { return geteuid() != 0; }

private:
    bool m_dropped = false;
};

// The message WritePage fails with when the user nobody saves (a null
// string when it succeeds); a message that says so where the process
// cannot save as nobody.
inline QString failureAsNobody(const QString &fileName, const QString &text)
{
    AsUnprivilegedUser nobody;
    if (!nobody.permissionsApply())
        return QStringLiteral("not saved as nobody: permissions do not apply");
    return failureOf(fileName, text);
}
