#include "dialogs/TempFolder.h"

#include "base/Handles.h"
#include "base/SystemError.h"
#include "dialogs/TempFolderRules.h"
#include "localisation/LangClass.h"
#include "ui/Prompt.h"

#include <cwchar>
#include <iterator>
#include <optional>
#include <vector>

namespace {

using enum TControlKind;
using T = TTempFolderForm;
// The group box stands where a top-aligned box sits inside a 10-pixel border.
// It paints no inside of its own: transparent, it lets the form paint there.
const TControlSpec Controls[] = {
    {ckGroupBox, T::GroupBoxId, 10, 10, 273, 115, L"", 0, WS_EX_TRANSPARENT},
    {ckLabel, T::LabelTempId, 14, 22, 266, 13, L"&TEMP"},
    {ckComboEdit, T::EditTempId, 14, 38, 266, 21},
    {ckLabel, T::LabelTmpId, 14, 70, 266, 13, L"T&MP"},
    {ckComboEdit, T::EditTmpId, 14, 86, 266, 21},
};
constexpr int FrameX = 283 - 167;
constexpr int FrameY = 125;
constexpr DWORD BroadcastTimeoutMs = 5000;

std::wstring GEnvironmentKey = L"Environment";

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

// A value as the registry holds it, so a failed change can put it back.
struct TRawValue {
    bool Present = false;
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

LSTATUS ReadRawValue(HKEY Key, const wchar_t* Name, TRawValue& Value) {
    Value = {};
    for (;;) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(Value.Data.size());
        LSTATUS rc = RegQueryValueExW(Key, Name, nullptr, &type,
                                      Value.Data.empty() ? nullptr : Value.Data.data(), &size);
        if (rc == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        // Asked without a buffer, the size comes back with success; the value
        // may also grow between two calls.
        if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && Value.Data.empty() && size > 0)) {
            Value.Data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (rc != ERROR_SUCCESS)
            return rc;
        Value.Data.resize(size);
        Value.Present = true;
        Value.Type = type;
        return ERROR_SUCCESS;
    }
}

// A variable's text, unexpanded. Only a string counts: a value of another
// kind reads as absent, and it is never shown converted to a text.
std::wstring ReadVariable(HKEY Key, const wchar_t* Name) {
    TRawValue value;
    if (ReadRawValue(Key, Name, value) != ERROR_SUCCESS || !value.Present ||
        (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ))
        return {};
    std::wstring text(value.Data.size() / sizeof(wchar_t), L'\0');
    std::copy(value.Data.begin(), value.Data.begin() + static_cast<ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(text.data()));
    // The stored text may or may not carry its terminating zeros.
    text.resize(std::wcslen(text.c_str()));
    return text;
}

LSTATUS WriteVariable(HKEY Key, const wchar_t* Name, const std::wstring& Text) {
    return RegSetValueExW(Key, Name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                          static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
}

void RestoreValue(HKEY Key, const wchar_t* Name, const TRawValue& Value) {
    if (Value.Present)
        RegSetValueExW(Key, Name, 0, Value.Type, Value.Data.data(), static_cast<DWORD>(Value.Data.size()));
    else
        RegDeleteValueW(Key, Name);
}

std::vector<std::wstring> ItemsOf(TComboBox Box) {
    std::vector<std::wstring> items;
    for (int i = 0, n = Box.Count(); i < n; ++i)
        items.push_back(Box.ItemText(i));
    return items;
}

} // namespace

void TTempFolderForm::SetEnvironmentKeyForTests(const std::wstring& SubKey) {
    GEnvironmentKey = SubKey.empty() ? L"Environment" : SubKey;
}

TTempFolderForm::TTempFolderForm(const std::wstring& ABackup) : FTempBackup(ABackup) {}

void TTempFolderForm::Create(HWND Owner) {
    TFormSpec desc{L"TTempFolderForm", L"Windows Temporary Folder"};
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

int TTempFolderForm::Execute(HWND Owner) {
    Create(Owner);
    return ShowModal();
}

void TTempFolderForm::OnCreate() {
    AddControls(Controls);
    FModalCtlFrame.Create(*this, FrameX, FrameY);
    FormCreate();
}

void TTempFolderForm::FormCreate() {
    TRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, GEnvironmentKey.c_str(), 0, KEY_QUERY_VALUE, key.Put()) ==
        ERROR_SUCCESS) {
        FPrevTempValue = ReadVariable(key.Get(), L"TEMP");
        FPrevTmpValue = ReadVariable(key.Get(), L"TMP");
        for (const std::wstring& entry : CommaTextToList(FTempBackup)) {
            EditTemp().AddItem(entry);
            EditTmp().AddItem(entry);
        }
        EditTemp().SetText(FPrevTempValue);
        EditTmp().SetText(FPrevTmpValue);
    }
    // The labels are the variables' names and stay as they are.
    Window().SetText(Tr(L"Windows Temporary Folder"));
    FModalCtlFrame.Translate();
}

bool TTempFolderForm::OnCommand(const TCommandArgs& Args) {
    if (Args.Id == IDOK && Args.Code == BN_CLICKED) {
        OKButtonClick();
        return true;
    }
    return false;
}

void TTempFolderForm::OKButtonClick() {
    struct TVariable {
        const wchar_t* Name;
        std::optional<std::wstring> Value;
        TRawValue Old;
    };
    TVariable variables[] = {
        {L"TEMP", TempValueToWrite(EditTemp().Text()), {}},
        {L"TMP", TempValueToWrite(EditTmp().Text()), {}},
    };
    // A failed change is reported and undone, and the dialog stays open: the
    // user must not leave believing the folder was set.
    auto fail = [this](LSTATUS Code) {
        Prompt().ShowMessageBox(Handle(),
                                Tr(L"The TEMP and TMP variables could not be changed:") + L" " +
                                    SystemErrorText(static_cast<uint32_t>(Code)),
                                L"", MB_OK | MB_ICONERROR);
        SetModalResult(mrNone);
    };
    TRegKey key;
    LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, GEnvironmentKey.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                               key.Put());
    if (rc != ERROR_SUCCESS) {
        fail(rc);
        return;
    }
    bool written = false;
    for (size_t i = 0; i < std::size(variables); ++i) {
        TVariable& v = variables[i];
        if (!v.Value)
            continue;
        rc = ReadRawValue(key.Get(), v.Name, v.Old);
        if (rc == ERROR_SUCCESS)
            rc = WriteVariable(key.Get(), v.Name, *v.Value);
        if (rc != ERROR_SUCCESS) {
            for (size_t j = 0; j < i; ++j)
                if (variables[j].Value)
                    RestoreValue(key.Get(), variables[j].Name, variables[j].Old);
            fail(rc);
            return;
        }
        written = true;
    }
    if (written) {
        // Running programs (Explorer above all) reload their environment;
        // whether each window answered does not matter.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                            SMTO_NORMAL, BroadcastTimeoutMs, &ignored);
    }
    UpdateTempBackup();
}

void TTempFolderForm::UpdateTempBackup() {
    FTempBackup = UpdatedTempBackup(ItemsOf(EditTemp()), ItemsOf(EditTmp()),
                                    {FPrevTempValue, EditTemp().Text()}, {FPrevTmpValue, EditTmp().Text()});
}
