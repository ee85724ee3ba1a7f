// The manager's main window: one per desktop, most of the time hidden.
#pragma once

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "ui/Form.h"

class TAutoStartingApps;
class TUserVolumeList;

class TNvMainGUIForm : public TForm {
public:
    static constexpr const wchar_t* ClassName = L"TNvMainGUIForm";

    TNvMainGUIForm();
    ~TNvMainGUIForm() override;

    // Creates the window; shown unless the start is hidden.
    void Create(bool Show);

    // Restores from minimised, shows and brings the window to the front.
    void ShowMainWindow();

    // Runs a command line handed over by a second start.
    void ProcessCommandLine(const std::wstring& CommandLine);

    // The command lines received so far, newest last.
    const std::wstring& LastCommandLine() const { return FLastCommandLine; }
    int CommandLineCount() const { return FCommandLineCount; }

    // Whether closing ends the message loop (and the process).
    void SetQuitOnDestroy(bool Value) { FQuitOnDestroy = Value; }

    // The per-user values and the current language; raise on failure, keeping
    // what was read before it.
    void LoadRegistrySettings();
    void SaveRegistrySettings();
    // Works out the data file's path into FDataFile and creates its folder.
    void InitDataFile();
    // Creates the disk list and the application list (empty).
    void CreateConfigLists();
    // The configuration file's sections; an empty FileName means FDataFile.
    void LoadConfig(TConfigSections Sections, const std::wstring& FileName = {});
    void SaveConfig(TConfigSections Sections, const std::wstring& FileName = {});

    const std::wstring& DataFile() const { return FDataFile; }
    TUserVolumeList* UserVolumeList() const { return FUserVolumeList.get(); }
    TAutoStartingApps* AutoStaringApps() const { return FAutoStaringApps.get(); }

protected:
    void OnCreate() override;
    bool OnCopyData(const TCopyDataArgs& Args) override;
    void OnDestroy() override;

private:
    void FormCreate();
    void WMCopyData(HWND Sender, const COPYDATASTRUCT& Record);
    void FormDestroy();

    TConfigState ConfigState();

    std::wstring FLastCommandLine;
    int FCommandLineCount = 0;
    bool FQuitOnDestroy = true;

    // Per-user registry values, starting at their defaults: they stay in
    // effect when the settings key cannot be read.
    bool FNoAutoLoad = false;
    bool FShowTrayWarning = true;
    std::wstring FTempBackup;
    bool FShowTempRootWarning = true;
    // Options of the configuration file.
    bool FAllowNonAdminModify = false;
    bool FLocalLinks = false;
    bool FShowIcon = false;
    bool FAllowEject = false;
    std::wstring FDataFile;
    std::unique_ptr<TUserVolumeList> FUserVolumeList;
    std::unique_ptr<TAutoStartingApps> FAutoStaringApps;
    // Configuration files a read failed on; kept aside before they are overwritten.
    std::vector<std::wstring> FUnreadableConfigFiles;
};
