// The Help menu's language submenu and the translation pass of the main window.
#include "app/MainGUI.h"
#include "localisation/LangClass.h"
#include "mainwindow/DiskListText.h"
#include "mainwindow/MainCommands.h"
#include "ui/Direction.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/ErrorReport.h"
#include "ui/Prompt.h"
#include "update/UpdateCheck.h"

namespace {

// Top entries of the main menu and their English captions, in order.
const wchar_t* const MainMenuCaptions[] = {L"&File", L"&Disk", L"&Image", L"&Tools", L"&Help"};
constexpr int HelpMenuIndex = 4;

std::wstring WithoutAmpersands(const std::wstring& Caption) {
    std::wstring text;
    for (wchar_t c : Caption)
        if (c != L'&')
            text += c;
    return text;
}

} // namespace

void TNvMainGUIForm::BuildLanguageMenu() {
    FLanguageNames = Lang().GetLanguages();
    TMenu menu(FLangMenu);
    menu.Clear();
    int ticked = -1;
    for (size_t i = 0; i < FLanguageNames.size() && i < static_cast<size_t>(LanguageMenuMaxItems); ++i) {
        menu.Append(LanguageMenuFirstId + static_cast<int>(i), FLanguageNames[i]);
        if (FLanguageNames[i] == Lang().CurrLang())
            ticked = static_cast<int>(i);
    }
    if (ticked >= 0)
        LanguageMenuItemClick(ticked);
}

void TNvMainGUIForm::LanguageMenuItemClick(int Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= FLanguageNames.size())
        return;
    if (Lang().IsExternal())
        Lang().LoadFromResource();
    Lang().SetCurrLang(WithoutAmpersands(FLanguageNames[static_cast<size_t>(Index)]));
    int last = LanguageMenuFirstId + static_cast<int>(FLanguageNames.size()) - 1;
    CheckMenuRadioItem(FLangMenu, LanguageMenuFirstId, last, LanguageMenuFirstId + Index, MF_BYCOMMAND);
    ApplyLanguage();
    SaveRegistrySettings();
}

void TNvMainGUIForm::ActionLoadLanguageExecute() {
    // The filter is not translated: the command is meant to be found whatever the language.
    std::wstring fileName;
    if (!Prompt().OpenFileDialog(Handle(), {L"INI files", L"*.ini", L""}, fileName))
        return;
    // A refused file leaves the store, and so the window's texts, as they were.
    // Nothing is stored: the file lasts for this run, and the ticked menu
    // item still names the language the next start uses.
    try {
        Lang().LoadFromFile(fileName);
    } catch (...) {
        ReportCurrentException(Handle());
        return;
    }
    ApplyLanguage();
}

void TNvMainGUIForm::ApplyLanguage() {
    TranslateMainWindow();
    TranslateUpdateCheck();
    UpdateDisplay();
}

void TNvMainGUIForm::TranslateUpdateCheck() {
    // Each text's English default is its key.
    for (int id = 0; FVersionChecker && id < TUpdateCheck::TextCount; ++id) {
        auto text = static_cast<TUpdateCheck::TText>(id);
        FVersionChecker->SetText(text, Lang().GetItemName(TUpdateCheck::DefaultText(text)));
    }
}

void TNvMainGUIForm::TranslateMainWindow() {
    TMenu menuBar(GetMenu(Handle()));
    for (int i = 0; i < static_cast<int>(std::size(MainMenuCaptions)); ++i)
        menuBar.SetCaptionAt(i, Lang().GetItemName(MainMenuCaptions[i]));
    TMenu tray(FTrayMenu.Get());
    tray.SetCaptionAt(TrayRamDiskPosition, Lang().GetItemName(L"&RAM Disk"));
    tray.SetCaptionAt(TrayImagePosition, Lang().GetItemName(L"Disk &Image"));
    tray.SetCaptionAt(TrayHelpPosition, Lang().GetItemName(MainMenuCaptions[HelpMenuIndex]));
    DrawMenuBar(Handle());

    for (const TActionTexts& texts : FEnglishActionTexts) {
        // Load Language keeps its English caption, so it can always be found.
        if (texts.Id != aiLoadLanguage)
            FActionList.SetCaption(texts.Id, Lang().GetItemName(texts.Caption));
        if (!texts.Hint.empty())
            FActionList.SetHint(texts.Id, Lang().GetItemName(texts.Hint));
    }

    TListView list(FListView);
    // Not shown: the name a screen reader gives the list, which has no label.
    list.SetText(WithoutAmpersands(Lang().GetItemName(L"&RAM Disk")));
    list.SetGroupHeader(dgLogon, Lang().GetItemName(L"Disks mounted on logon"));
    list.SetGroupHeader(dgBoot, Lang().GetItemName(L"Disks mounted on boot"));
    for (int c = 0; c < dcColumnCount; ++c)
        list.SetColumnHeader(c, Lang().GetItemName(DiskColumnHeader(static_cast<TDiskColumn>(c))));

    // The layout follows the language's direction. The open window is turned
    // around in place rather than built again: its list, selection, tool bar
    // bindings, tray icon and timers all stay as they are. Dialogs opened
    // later are created in the new direction.
    const bool rtl = Lang().IsRightToLeft();
    SetMenuBarRightToLeft(GetMenu(Handle()), rtl);
    SetMenuRightToLeft(FListMenu.Get(), rtl);
    SetMenuRightToLeft(FTrayMenu.Get(), rtl);
    // A double-buffered list view in a mirrored window blits its buffer
    // mirrored under Wine, glyphs and all; unbuffered it draws right on
    // Windows and Wine alike, at the cost of some flicker.
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, rtl ? 0 : LVS_EX_DOUBLEBUFFER);
    MirrorWindow(Handle(), rtl);
    if (FToolBar && IsMirrored(FToolBar) != FToolBarPicturesMirrored)
        SetToolBarPicturesRightToLeft(IsMirrored(FToolBar));
}
