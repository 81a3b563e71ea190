// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a page file is, byte for byte, beyond its text.

#include <QByteArrayView>

namespace page::detail {

// Written before every page, dropped from one read.
inline constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

} // namespace page::detail
