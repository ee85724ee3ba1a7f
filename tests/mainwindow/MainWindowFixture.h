// The main window against the stand-in engine, created hidden from a given
// configuration. The registry settings, the data file, the engine's state
// and the recorded boxes are clean before each test and after it.
#pragma once

#include <gtest/gtest.h>

#include "app/MainGUI.h"
#include "model/Volumes.h"

#include <memory>
#include <string>

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Configuration as the data file, then creates the window; it is
    // shown when Show is set. StartLine is the window's own command line.
    TNvMainGUIForm& Create(const std::string& Configuration, bool Show = false,
                           const std::wstring& StartLine = L"NorvaxaRamDisk.exe");
    // Creates the window from the data file as the test left it.
    TNvMainGUIForm& CreateFromDataFile(bool Show = false,
                                       const std::wstring& StartLine = L"NorvaxaRamDisk.exe");

    TUserVolume& Disk(int Index) { return *Form->UserVolumeList()->GetItem(Index); }

    std::wstring FDataFile;
    std::unique_ptr<TNvMainGUIForm> Form;
};
