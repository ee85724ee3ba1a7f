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
    TFormSpec spec{ClassName, ProductName};
    spec.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    spec.ExStyle = WS_EX_APPWINDOW;
    spec.ClientWidth = 507;
    spec.ClientHeight = 408;
    spec.Position = TFormPosition::fpScreenCenter;
    spec.Icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
    CreateForm(spec, nullptr);
    if (Show) {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        UpdateWindow(Handle());
    }
}

void TNvMainGUIForm::OnCreate() {
    FormCreate();
}

void TNvMainGUIForm::FormCreate() {}

void TNvMainGUIForm::OnDestroy() {
    FormDestroy();
}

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

bool TNvMainGUIForm::OnCopyData(const TCopyDataArgs& Args) {
    WMCopyData(Args.Sender, *Args.Record);
    return false;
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
