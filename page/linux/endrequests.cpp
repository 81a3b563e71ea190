// SPDX-License-Identifier: GPL-3.0-or-later
#include "endrequests.h"

#include <atomic>
#include <iterator>
#include <type_traits>

namespace page::detail {

namespace {

constexpr int EndRequests[] = {SIGTERM, SIGHUP, SIGINT};

// The request that came while held, or 0: set from a signal handler, on
// whichever thread the system chose.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

void keepRequest(int signal)
{
    requested.store(signal);
}

} // namespace

EndRequestsHeld::EndRequestsHeld()
{
    static_assert(std::size(EndRequests) == std::extent_v<decltype(m_earlier)>);
    struct sigaction held = {};
    held.sa_handler = keepRequest;
    held.sa_flags = SA_RESTART; // the save's calls go on as if nothing came
    sigfillset(&held.sa_mask);
    for (std::size_t i = 0; i < std::size(EndRequests); ++i)
        ::sigaction(EndRequests[i], &held, &m_earlier[i]);
}

EndRequestsHeld::~EndRequestsHeld()
{
    for (std::size_t i = 0; i < std::size(EndRequests); ++i)
        ::sigaction(EndRequests[i], &m_earlier[i], nullptr);
    // Handled now as it would have been when it came: ended, ignored, or
    // given to a handler of the program's own.
    if (const int signal = requested.exchange(0))
        ::raise(signal);
}

} // namespace page::detail
