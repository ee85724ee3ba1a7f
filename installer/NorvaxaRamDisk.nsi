; Windows installer of Norvaxa RAM Disk, built by makensis from CMake (target
; "installer"). Defines given on the command line:
;   VERSION     the product version, e.g. 1.0.0
;   BUILDNUMBER the fourth part of the file version (0 when not given)
;   BINDIR      the folder with NorvaxaRamDisk.exe and ostra.dll
;   LANGDIR     the folder with the language files (*.lng)
;   DRIVERDIR   the folder with kaldrex.sys and kaldport.inf (BINDIR when
;               not given); the driver goes in only when both are there
;   OUTFILE     the installer to write

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include LogicLib.nsh

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef BUILDNUMBER
  !define BUILDNUMBER 0
!endif
!ifndef DRIVERDIR
  !define DRIVERDIR "${BINDIR}"
!endif

!define PRODUCT "Norvaxa RAM Disk"
!define PUBLISHER "Norvaxa"
!define PROGRAM "NorvaxaRamDisk.exe"
!define UNINSTALLER "Uninstall.exe"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\NorvaxaRamDisk"

!if /FileExists "${DRIVERDIR}/kaldrex.sys"
  !if /FileExists "${DRIVERDIR}/kaldport.inf"
    !define WITH_DRIVER
  !else
    !error "${DRIVERDIR} has kaldrex.sys without kaldport.inf"
  !endif
!else if /FileExists "${DRIVERDIR}/kaldport.inf"
  !error "${DRIVERDIR} has kaldport.inf without kaldrex.sys"
!endif
!ifndef WITH_DRIVER
  !echo "No driver files in ${DRIVERDIR}: the installer carries no driver."
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

; The program carries no copyright line either.
!pragma warning disable 9100
VIProductVersion "${VERSION}.${BUILDNUMBER}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}.${BUILDNUMBER}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The program and its registry entries are 64-bit: no redirection to the
; 32-bit views.
Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${BINDIR}/${PROGRAM}"
  File "${BINDIR}/ostra.dll"
!ifdef WITH_DRIVER
  File "${DRIVERDIR}/kaldrex.sys"
  File "${DRIVERDIR}/kaldport.inf"
!endif
  SetOutPath "$INSTDIR\Languages"
  File "${LANGDIR}/*.lng"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${PROGRAM}" /hide'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${PROGRAM}",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; The program installs the driver itself and shows its own error. Without
  ; driver files that would always fail, and its message box would stop a
  ; silent installation for good.
!ifdef WITH_DRIVER
  DetailPrint "Installing the disk driver"
  ExecWait '"$INSTDIR\${PROGRAM}" /install'
!endif
SectionEnd

Section "Uninstall"
  ; Only an installation that brought the driver files installed the driver;
  ; removing a driver that is not there fails with a message box that would
  ; stop a silent removal. The program needs its files for this, so it runs
  ; before anything is deleted.
  ${If} ${FileExists} "$INSTDIR\kaldrex.sys"
    DetailPrint "Removing the disk driver"
    ExecWait '"$INSTDIR\${PROGRAM}" /uninstall'
  ${EndIf}

  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The user's data (the configuration under ProgramData, the per-user
  ; settings) is left alone: a reinstallation finds the disks as they were.
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\ostra.dll"
  Delete "$INSTDIR\kaldrex.sys"
  Delete "$INSTDIR\kaldport.inf"
  Delete "$INSTDIR\Languages\*.lng"
  RMDir "$INSTDIR\Languages"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd
