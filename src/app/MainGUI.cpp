#include "app/MainGUI.h"

#include "app/RegistrySettings.h"
#include "app/RegistryUtil.h"
#include "app/StartUp.h"
#include "localisation/LangClass.h"
#include "mainwindow/AutoStartingApps.h"
#include "model/Volumes.h"
#include "res/resource.h"

TNvMainGUIForm::TNvMainGUIForm() = default;
TNvMainGUIForm::~TNvMainGUIForm() = default;

void TNvMainGUIForm::Create(bool Show) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
    CreateHandle(ClassName, ProductName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW, Scale(640),
                 Scale(420), icon);
    FormCreate();
    if (Show) {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        UpdateWindow(Handle());
    }
}

void TNvMainGUIForm::FormCreate() {}

void TNvMainGUIForm::FormDestroy() {
    if (FQuitOnDestroy)
        PostQuitMessage(0);
}

void TNvMainGUIForm::ShowMainWindow() {
    if (IsIconic(Handle()))
        ShowWindow(Handle(), SW_RESTORE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void TNvMainGUIForm::ProcessCommandLine(const std::wstring& CommandLine) {
    FLastCommandLine = CommandLine;
    ++FCommandLineCount;
}

void TNvMainGUIForm::WMCopyData(HWND, const COPYDATASTRUCT& Record) {
    switch (static_cast<uint32_t>(Record.dwData)) {
    case CD_COMMAND_LINE:
        // cbData is not trusted: the text ends at its zero, within the bytes sent.
        if (Record.lpData && Record.cbData >= sizeof(wchar_t)) {
            const auto* text = static_cast<const wchar_t*>(Record.lpData);
            size_t maxChars = Record.cbData / sizeof(wchar_t);
            size_t len = 0;
            while (len < maxChars && text[len] != L'\0')
                ++len;
            ProcessCommandLine(std::wstring(text, len));
        }
        break;
    case CD_SHOW_WINDOW:
        ShowMainWindow();
        FlashWindow(Handle(), TRUE);
        break;
    default:
        break;
    }
}

LRESULT TNvMainGUIForm::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_COPYDATA: {
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(LParam);
        if (record)
            WMCopyData(reinterpret_cast<HWND>(WParam), *record);
        return DefaultHandler(Msg, WParam, LParam);
    }
    case WM_DESTROY:
        FormDestroy();
        return 0;
    default:
        return DefaultHandler(Msg, WParam, LParam);
    }
}

void TNvMainGUIForm::LoadRegistrySettings() {
    TRegistrySettings settings{FNoAutoLoad, FShowTrayWarning, FTempBackup, FShowTempRootWarning};
    // What was read before a failure stays in effect.
    auto keep = [&] {
        FNoAutoLoad = settings.NoAutoLoad;
        FShowTrayWarning = settings.ShowTrayWarning;
        FTempBackup = settings.TempBackup;
        FShowTempRootWarning = settings.ShowTempRootWarning;
    };
    try {
        TRegKey key = OpenSettingsKey();
        ::LoadRegistrySettings(key.Get(), settings, Lang(), DefaultLanguageName());
    } catch (...) {
        keep();
        throw;
    }
    keep();
}

void TNvMainGUIForm::SaveRegistrySettings() {
    TRegKey key = OpenSettingsKey();
    ::SaveRegistrySettings(key.Get(), {FNoAutoLoad, FShowTrayWarning, FTempBackup, FShowTempRootWarning},
                           Lang());
}

void TNvMainGUIForm::InitDataFile() {
    FDataFile = GetDataFilePath();
}

void TNvMainGUIForm::CreateConfigLists() {
    FAutoStaringApps = std::make_unique<TAutoStartingApps>();
    FUserVolumeList = std::make_unique<TUserVolumeList>();
}

TConfigState TNvMainGUIForm::ConfigState() {
    if (!FUserVolumeList || !FAutoStaringApps)
        throw Exception(L"The disk list has not been created");
    return {FAllowNonAdminModify, FLocalLinks,           FShowIcon, FAllowEject, *FAutoStaringApps,
            *FUserVolumeList,     FUnreadableConfigFiles};
}

void TNvMainGUIForm::LoadConfig(TConfigSections Sections, const std::wstring& FileName) {
    TConfigState state = ConfigState();
    ::LoadConfig(Sections, FileName.empty() ? FDataFile : FileName, state);
}

void TNvMainGUIForm::SaveConfig(TConfigSections Sections, const std::wstring& FileName) {
    TConfigState state = ConfigState();
    ::SaveConfig(Sections, FileName.empty() ? FDataFile : FileName, state);
}
