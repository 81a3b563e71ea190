// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

namespace page::detail {

// While one lives, a request to end the program (SIGTERM, as a logout or a
// shutdown sends; SIGHUP; SIGINT) waits: a page written in place is not
// whole until the save has finished or been undone. When it goes, the
// earlier handling comes back and a request that came meanwhile takes
// effect. One at a time.
class EndRequestsHeld
{
public:
    EndRequestsHeld();
    ~EndRequestsHeld();
    EndRequestsHeld(const EndRequestsHeld &) = delete;
    EndRequestsHeld &operator=(const EndRequestsHeld &) = delete;

private:
    struct sigaction m_earlier[3];
};

} // namespace page::detail
