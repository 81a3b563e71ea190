; SPDX-License-Identifier: GPL-3.0-or-later
; The program under "Open with" for .html and .htm pages, without becoming
; their default program: an application entry that names the types it
; opens, and an entry in each type's list of programs to open it with.
WriteRegStr HKLM "Software\Classes\Applications\htmlpage.exe" "FriendlyAppName" "HTML-страница"
WriteRegStr HKLM "Software\Classes\Applications\htmlpage.exe\shell\open\command" "" '"$INSTDIR\htmlpage.exe" "%1"'
WriteRegStr HKLM "Software\Classes\Applications\htmlpage.exe\SupportedTypes" ".html" ""
WriteRegStr HKLM "Software\Classes\Applications\htmlpage.exe\SupportedTypes" ".htm" ""
WriteRegStr HKLM "Software\Classes\.html\OpenWithList\htmlpage.exe" "" ""
WriteRegStr HKLM "Software\Classes\.htm\OpenWithList\htmlpage.exe" "" ""
