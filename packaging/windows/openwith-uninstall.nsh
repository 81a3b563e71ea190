; SPDX-License-Identifier: GPL-3.0-or-later
; What openwith-install.nsh wrote, gone with the program.
DeleteRegKey HKLM "Software\Classes\Applications\htmlpage.exe"
DeleteRegKey HKLM "Software\Classes\.html\OpenWithList\htmlpage.exe"
DeleteRegKey HKLM "Software\Classes\.htm\OpenWithList\htmlpage.exe"
