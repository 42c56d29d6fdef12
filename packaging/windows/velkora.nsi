; The player's installer of velkora.exe, which is also the upgrader the client downloads and starts
; with /S. Built by CMake (cmake/Installer.cmake), which defines:
;   VERSION      A.B.C.D, the project's version
;   PROGRAM      the velkora.exe to install
;   ICON         the program's icon, for the installer and the uninstaller too
;   OUTFILE      the installer to write
;   REFER UID TOPMOST VERSION_CHECK VERSION_DOWNLOAD
;                the installer's values for Stavel.ini ("Common"); an empty one is not written,
;                so the client keeps its own default
;   SIGN         optional: a command that signs the file named after it in place; the installer
;                and the uninstaller are signed with it as makensis writes them
Unicode true
Target amd64-unicode
; For the player alone: the client starts the next installer itself, and Windows does not let a
; program that was not elevated start one that asks to be; the settings beside the program stay
; writable by the client too.
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Velkora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkora"
!define UNINSTALLER "Uninstall.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
; An upgrade finds the folder of the installation it replaces; /D= overrides both.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

!ifdef SIGN
!finalize `${SIGN} "%1"` = 0
!uninstfinalize `${SIGN} "%1"` = 0
!endif

LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Waits, for up to 30 seconds, until velkora.exe in the folder can be written: the client that
; started this installer as its upgrader is still ending, and Windows does not let a running
; program's file be replaced or removed. The error flag is set when it still cannot be.
!macro WaitForClientFunction prefix
Function ${prefix}WaitForClient
    Push $0
    Push $1
    StrCpy $0 0
    ClearErrors
    retry:
        IfFileExists "$INSTDIR\velkora.exe" 0 done
        ClearErrors
        FileOpen $1 "$INSTDIR\velkora.exe" a
        IfErrors 0 writable
        IntOp $0 $0 + 1
        IntCmp $0 120 busy
        Sleep 250
        Goto retry
    writable:
        FileClose $1
        Goto done
    busy:
        SetErrors  ; IfErrors above cleared it
    done:
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro WaitForClientFunction ""
!insertmacro WaitForClientFunction "un."

; Writes the installer's value of a key unless the file already has the key: what the player or
; the client set in an earlier installation stays, and an empty value is left to the client's
; default.
!macro InstallerValue key value
    !if "${value}" != ""
        ClearErrors
        ReadINIStr $0 "$INSTDIR\Stavel.ini" "Common" "${key}"
        IfErrors 0 +2
            WriteINIStr "$INSTDIR\Stavel.ini" "Common" "${key}" "${value}"
    !endif
!macroend

Section
    SetOutPath "$INSTDIR"
    Call WaitForClient
    ClearErrors
    File "/oname=velkora.exe" "${PROGRAM}"
    ; A client still running keeps its program (silently, the installer would skip the file and
    ; go on): nothing else changes then, no report is sent, and the installer fails.
    IfErrors 0 +3
        SetErrorLevel 3
        Abort "velkora.exe is in use"

    ; A new file starts as UTF-16LE with its mark, the form the client writes, so that the
    ; profile API writes the values in it as Unicode.
    IfFileExists "$INSTDIR\Stavel.ini" values
        FileOpen $0 "$INSTDIR\Stavel.ini" w
        FileWriteWord $0 0xFEFF
        FileClose $0
    values:
    !insertmacro InstallerValue "Refer" "${REFER}"
    !insertmacro InstallerValue "UID" "${UID}"
    !insertmacro InstallerValue "TopMost" "${TOPMOST}"
    !insertmacro InstallerValue "VersionCheck" "${VERSION_CHECK}"
    !insertmacro InstallerValue "VersionDownLoad" "${VERSION_DOWNLOAD}"
    FlushINI "$INSTDIR\Stavel.ini"

    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\velkora.exe"
    CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\velkora.exe"

    ; Among the player's installed programs.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velkora.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; The install report; the client ends once it is sent or has failed.
    ExecWait '"$INSTDIR\velkora.exe" /setupsucc'
SectionEnd

Section Uninstall
    ; A client still running would keep its program: nothing is reported or removed then.
    Call un.WaitForClient
    IfErrors 0 +3
        SetErrorLevel 3
        Abort "velkora.exe is in use"
    ; The uninstall report first, while the program is still there to send it.
    ExecWait '"$INSTDIR\velkora.exe" /uninstallsucc'
    Delete "$DESKTOP\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    Delete "$INSTDIR\velkora.exe"
    Delete "$INSTDIR\Stavel.ini"
    ; The client's lock beside its settings, left there for the next client to take (hidden).
    Delete "$INSTDIR\Stavel.ini.lock"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: what the player keeps there stays, and the folder with it.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The page control's modes the client set for its own file name at its first page
    ; (src/platform/win32/win32_browser_features.cpp): the player's other programs keep theirs.
    !define FEATURE_CONTROL "Software\Microsoft\Internet Explorer\Main\FeatureControl"
    DeleteRegValue HKCU "${FEATURE_CONTROL}\FEATURE_BROWSER_EMULATION" "velkora.exe"
    DeleteRegValue HKCU "${FEATURE_CONTROL}\FEATURE_GPU_RENDERING" "velkora.exe"
    DeleteRegValue HKCU "${FEATURE_CONTROL}\FEATURE_RESTRICT_FILEDOWNLOAD" "velkora.exe"
    DeleteRegValue HKCU "${FEATURE_CONTROL}\FEATURE_DISABLE_NAVIGATION_SOUNDS" "velkora.exe"
SectionEnd
