// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

namespace page::detail {

// What a page is besides its bytes that a new file must have from its first
// byte on: its access list (DACL), so that a backup or a new file of a page
// is open to no one the page is not. (ReplaceFile gives the rest: owner,
// attributes, streams.) Holds none where the file has none to give, or
// there is no file.
class PageMetadata
{
public:
    explicit PageMetadata(HANDLE file = nullptr);
    ~PageMetadata();
    PageMetadata(const PageMetadata &) = delete;
    PageMetadata &operator=(const PageMetadata &) = delete;

    bool isValid() const { return m_valid; }
    PSECURITY_DESCRIPTOR descriptor() const { return m_valid ? m_descriptor : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    bool m_valid = false;
};

} // namespace page::detail
