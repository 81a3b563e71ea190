# SPDX-License-Identifier: GPL-3.0-or-later
# The program's own build for Windows: the toolchain Qt was built with,
# plus the hardening MinGW-w64 offers: the stack protector and
# _FORTIFY_SOURCE (both through libssp), high-entropy ASLR, a relocatable
# image and DEP. (Debian's packages get theirs from dpkg-buildflags.)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-D_FORTIFY_SOURCE=2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fstack-protector-strong -Wl,--high-entropy-va -Wl,--dynamicbase -Wl,--nxcompat")
