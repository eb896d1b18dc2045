; The Windows installer of the suite, built on Linux by
; scripts/make-windows-installer.sh: makensis -DVERSION=... -DSTAGE=...
; -DOUTFILE=... -DFILES=... pelorin.nsi. STAGE holds the programs and their
; DLLs; FILES is an include of File and Delete lines made from it, so that the
; uninstaller removes exactly what was installed.
; A 64-bit installer for 64-bit programs: it also runs under a 64-bit-only Wine.
Target amd64-unicode

Name "Pelorin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelorin"
InstallDirRegKey HKLM "Software\Pelorin" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
Icon "pelorin.ico"
UninstallIcon "pelorin.ico"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelorin"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Pelorin"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Pelorin.lnk" "$INSTDIR\Pelorin.exe" "" "$INSTDIR\Pelorin.exe" 0
  WriteRegStr HKLM "Software\Pelorin" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelorin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Pelorin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Pelorin.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes only what the installer put there, then the folders if empty: the
; user may have chosen a folder that holds other files.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Pelorin.lnk"
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Pelorin"
SectionEnd
