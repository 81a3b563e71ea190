// SPDX-License-Identifier: GPL-3.0-or-later
#include "metadata.h"

#include <aclapi.h>

namespace page::detail {

PageMetadata::PageMetadata(HANDLE file)
{
    if (!file)
        return;
    PACL access = nullptr;
    m_valid = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &access, nullptr, &m_descriptor)
        == ERROR_SUCCESS;
    // Protected: nothing the new file's folder would pass on is added.
    if (m_valid)
        SetSecurityDescriptorControl(m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

PageMetadata::~PageMetadata()
{
    LocalFree(m_descriptor);
}

} // namespace page::detail
