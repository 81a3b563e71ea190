#pragma once

#include <QString>

#include <cstring>

// The system's description of an errno value as a failed save must word it:
// the C library's, in the language of the process's locale.
inline QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
