; The per-user installer of TestQuillmere and its uninstaller. Built by the
; installer target (installer/CMakeLists.txt), which passes VERSION, VERSION4
; (four numbers), PROGRAM (the x64 edition), README, ICON and OUTFILE.
;
; Installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\TestQuillmere (or /D=<folder>); /S installs
; silently, and /LOGON then also makes the program start at log-on (without
; it a silent install leaves that as it was). The marker file beside the
; program tells it that it was installed: it then keeps its state in
; %APPDATA%\TestQuillmere, which neither an update nor the uninstaller touches.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TestQuillmere"
; The value the program's system menu writes (startup/run_value.h): the same
; name and command line, so that the menu shows it checked.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TestQuillmere"
; The running copy's window (app/single_instance.*): a dialog of the program's
; own class (resources/resource.h, the same in every language) marked with this
; property, and the message that asks it to close, with its answers.
!define MAIN_WINDOW_CLASS "TestQuillmereWindow"
!define MAIN_WINDOW_PROPERTY "TestQuillmere.MainWindow"
!define EXIT_MESSAGE "TestQuillmere.Exit"
!define EXITING 0x51455830
!define EXITING_ICONS_HIDDEN 0x51455831
!define EXITING_WRITTEN_BESIDE 0x51455832
!define EXIT_REFUSED_UNSAVED 0x51455833
!define EXIT_REFUSED_BUSY 0x51455834

Name "TestQuillmere"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\TestQuillmere"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "TestQuillmere ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\TestQuillmere.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(KeptStateFolder)"
!insertmacro MUI_UNPAGE_FINISH

; The first is the one for every language but Chinese; Chinese users get the
; Chinese pages.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "TestQuillmere"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "TestQuillmere ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "TestQuillmere"

LangString SectionProgram ${LANG_ENGLISH} "TestQuillmere"
LangString SectionProgram ${LANG_SIMPCHINESE} "TestQuillmere"
LangString SectionLogon ${LANG_ENGLISH} "Start TestQuillmere when I log on to Windows"
LangString SectionLogon ${LANG_SIMPCHINESE} "登录 Windows 时启动 TestQuillmere"
LangString Closing ${LANG_ENGLISH} "Closing the running TestQuillmere..."
LangString Closing ${LANG_SIMPCHINESE} "正在关闭正在运行的 TestQuillmere……"
LangString ClosedIconsHidden ${LANG_ENGLISH} "TestQuillmere was closed while it kept icons hidden. They stay hidden, and their records are saved: start TestQuillmere again to show them."
LangString ClosedIconsHidden ${LANG_SIMPCHINESE} "TestQuillmere 关闭时仍有被它隐藏的图标。这些图标保持隐藏，记录已经保存：再次启动 TestQuillmere 就可以重新显示它们。"
LangString ClosedWrittenBeside ${LANG_ENGLISH} "TestQuillmere was closed. Another program held its state file, so its records were written to a file beside it named Quillmere.xml.this-run-<date>-<time>."
LangString ClosedWrittenBeside ${LANG_SIMPCHINESE} "TestQuillmere 已关闭。状态文件正被其他程序使用，记录已写入它旁边名为 Quillmere.xml.this-run-<日期>-<时间> 的文件。"
LangString RefusedUnsaved ${LANG_ENGLISH} "TestQuillmere could not save its state file and stays open so that nothing is lost; the line above its list says why. Let it save, or close it yourself, then choose Retry."
LangString RefusedUnsaved ${LANG_SIMPCHINESE} "TestQuillmere 无法保存状态文件，为了不丢失记录，它没有退出；列表上方的一行写明了原因。请让它能够保存，或者自己关闭它，然后点击“重试”。"
LangString RefusedBusy ${LANG_ENGLISH} "TestQuillmere has a window open that waits for you. Answer it or close TestQuillmere, then choose Retry."
LangString RefusedBusy ${LANG_SIMPCHINESE} "TestQuillmere 有一个窗口正在等待您的回答。请先回答它或者关闭 TestQuillmere，然后点击“重试”。"
LangString StillRunning ${LANG_ENGLISH} "TestQuillmere is still running. Close it, then choose Retry."
LangString StillRunning ${LANG_SIMPCHINESE} "TestQuillmere 仍在运行。请关闭它，然后点击“重试”。"
LangString KeptStateFolder ${LANG_ENGLISH} "TestQuillmere was removed. Your state folder $APPDATA\TestQuillmere (the records of the icons you hid) was kept; delete it yourself if you no longer need it."
LangString KeptStateFolder ${LANG_SIMPCHINESE} "TestQuillmere 已卸载。您的状态文件夹 $APPDATA\TestQuillmere（您隐藏的图标的记录）已保留；如果不再需要，可以自己删除。"

; Asks a running copy (this one or any other in this session: only one runs)
; to close, through its own channel, and waits for its process to end. The
; copy never waits for its user then; where it stays, the user is told why and
; may try again. Silent, a copy that stays makes the install fail.
!macro CloseRunningCopy un
Function ${un}CloseRunningCopy
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    again:
    ; Found by class and property, never by caption.
    StrCpy $0 0
    next:
    System::Call 'user32::FindWindowExW(p 0, p r0, w "${MAIN_WINDOW_CLASS}", p 0) p .r0'
    StrCmp $0 0 done
    System::Call 'user32::GetPropW(p r0, w "${MAIN_WINDOW_PROPERTY}") p .r1'
    StrCmp $1 0 next
    DetailPrint "$(Closing)"
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r2) i'
    ; SYNCHRONIZE: to wait for it.
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3'
    System::Call 'user32::RegisterWindowMessageW(w "${EXIT_MESSAGE}") i .r4'
    ; SMTO_ABORTIFHUNG; the copy saves its state file before it answers.
    System::Call 'user32::SendMessageTimeoutW(p r0, i r4, p 0, p 0, i 2, i 60000, *p .r5) p .r6'
    ${If} $6 = 0
        StrCpy $1 "$(StillRunning)"
        Goto stays
    ${ElseIf} $5 = ${EXIT_REFUSED_UNSAVED}
        StrCpy $1 "$(RefusedUnsaved)"
        Goto stays
    ${ElseIf} $5 = ${EXIT_REFUSED_BUSY}
        StrCpy $1 "$(RefusedBusy)"
        Goto stays
    ${ElseIf} $5 = ${EXITING_ICONS_HIDDEN}
        DetailPrint "$(ClosedIconsHidden)"
        MessageBox MB_OK|MB_ICONINFORMATION "$(ClosedIconsHidden)" /SD IDOK
    ${ElseIf} $5 = ${EXITING_WRITTEN_BESIDE}
        DetailPrint "$(ClosedWrittenBeside)"
        MessageBox MB_OK|MB_ICONINFORMATION "$(ClosedWrittenBeside)" /SD IDOK
    ${ElseIf} $5 <> ${EXITING}
        ; A copy from before this channel: it closes as when its user
        ; closes it, and may ask its user first.
        System::Call 'user32::PostMessageW(p r0, i 0x0010, p 0, p 0)'
    ${EndIf}
    ${If} $3 = 0
        StrCpy $1 "$(StillRunning)"
        Goto stays
    ${EndIf}
    System::Call 'kernel32::WaitForSingleObject(p r3, i 30000) i .r6'
    System::Call 'kernel32::CloseHandle(p r3)'
    StrCpy $3 0
    ; Gone: look again, for a copy that started meanwhile.
    StrCmp $6 0 again
    StrCpy $1 "$(StillRunning)"
    stays:
    ${If} $3 <> 0
        System::Call 'kernel32::CloseHandle(p r3)'
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$1" /SD IDCANCEL IDRETRY again
    DetailPrint "$1"
    SetErrorLevel 2
    Quit
    done:
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro CloseRunningCopy ""
!insertmacro CloseRunningCopy "un."

; $R9: 1 when the Run value starts this folder's program ("<path>" quoted, or
; the path unquoted as some tools write it, followed by nothing or a space),
; 0 when there is none or it starts another copy.
!macro RunValueStartsThisCopy un
Function ${un}RunValueStartsThisCopy
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $R9 0
    ClearErrors
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${IfNot} ${Errors}
        ; StrCmp and == ignore letter case, as file names do.
        StrCpy $1 '"$INSTDIR\TestQuillmere.exe"'
        StrLen $2 $1
        StrCpy $3 $0 $2
        ${If} $3 == $1
            StrCpy $R9 1
        ${Else}
            StrCpy $1 "$INSTDIR\TestQuillmere.exe"
            StrLen $2 $1
            StrCpy $3 $0 $2
            StrCpy $2 $0 1 $2
            ${If} $3 == $1
            ${AndIf} $2 == ""
                StrCpy $R9 1
            ${ElseIf} $3 == $1
            ${AndIf} $2 == " "
                StrCpy $R9 1
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro RunValueStartsThisCopy ""
!insertmacro RunValueStartsThisCopy "un."

Section "!$(SectionProgram)" SectionProgram
    SectionIn RO
    Call CloseRunningCopy
    SetOutPath "$INSTDIR"
    File "/oname=TestQuillmere.exe" "${PROGRAM}"
    ; Typed as "TestQuillmere /list" in a console, the .com is found first.
    File "/oname=TestQuillmere.com" "${CONSOLE}"
    File "/oname=README.txt" "${README}"
    FileOpen $0 "$INSTDIR\TestQuillmere.installed" w
    FileWrite $0 "TestQuillmere was installed here for this user: it keeps its state in %APPDATA%\TestQuillmere.$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    ; Started from the shortcut, the program's working directory is its folder.
    CreateShortcut "$SMPROGRAMS\TestQuillmere.lnk" "$INSTDIR\TestQuillmere.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "TestQuillmere"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "TestQuillmere"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TestQuillmere.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off for a new install; on when the Run value already starts this copy, so
; that an update keeps it; /LOGON turns it on.
Section /o "$(SectionLogon)" SectionLogon
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\TestQuillmere.exe" /tray /statedir "$APPDATA\TestQuillmere"'
SectionEnd

Section "-LogonOff"
    ${IfNot} ${SectionIsSelected} ${SectionLogon}
        Call RunValueStartsThisCopy
        ${If} $R9 = 1
            DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
        ${EndIf}
    ${EndIf}
SectionEnd

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/LOGON" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionLogon}
    ${Else}
        Call RunValueStartsThisCopy
        ${If} $R9 = 1
            !insertmacro SelectSection ${SectionLogon}
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    Call un.CloseRunningCopy
    Call un.RunValueStartsThisCopy
    ${If} $R9 = 1
        DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
    Delete "$SMPROGRAMS\TestQuillmere.lnk"
    Delete "$INSTDIR\TestQuillmere.exe"
    Delete "$INSTDIR\TestQuillmere.com"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\TestQuillmere.installed"
    Delete "$INSTDIR\Uninstall.exe"
    ; Only when empty: anything the user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The user's state folder is not touched.
    DetailPrint "$(KeptStateFolder)"
SectionEnd
