/*
 * Runs the auto-start list dialog. A virtual list view shows the copied command lines and asks
 * ListViewData for each row's text and icon. The Add and Delete buttons run commands from an
 * action list. OnCreate builds those commands before FormCreate looks them up to translate their
 * captions. UpdateActions then reruns their enable rules on idle, after each button command and
 * whenever the list's selection changes. Edits in place, additions and deletions change only
 * FAutoStartingApps, and UpdateView tells the list its new length.
 */
#include "dialogs/AutoLaunch.h"

#include "dialogs/AutoLaunchPath.h"
#include "engine/Common.h"
#include "localisation/LangClass.h"
#include "ui/Prompt.h"

#include <shellapi.h>

namespace {

using enum TControlKind;
using A = TAutoLaunchForm;

// The frame first in tab order (created before the table), then the list and
// the two buttons below the frame.
const TControlSpec Controls[] = {
    {ckLabel, A::ListLabelId, 10, 10, 0, 0, L"Applications", SS_NOPREFIX},
    {ckListView, A::ListViewId, 10, 10, 326, 294, L"",
     LVS_OWNERDATA | LVS_SINGLESEL | LVS_EDITLABELS | LVS_SHAREIMAGELISTS},
    {ckButton, A::ButtonAddId, 339, 92, 75, 25, L"&Add"},
    {ckButton, A::ButtonDelId, 339, 123, 75, 25, L"&Delete"},
};
// Top-left corner of the vertical frame, just right of the list, which spans x 10 to 336; the Add
// and Delete buttons at x 339 sit below it.
constexpr int FrameX = 336;
constexpr int FrameY = 10;
// Width of the only column before scaling; FormCreate passes it through Scale for the window's
// dpi.
constexpr int ColumnWidth = 300;

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

// True only for an existing file; a directory or a name whose attributes cannot be read gives
// false. ProgramIconIndex passes it to ProgramPathOf as the file test.
bool FileExists(const std::wstring& Name) {
    DWORD attributes = GetFileAttributesW(Name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's image list of small icons; shared, so the list view must not destroy it.
HIMAGELIST SystemSmallImages() {
    // With SHGFI_SYSICONINDEX the call returns the image list handle rather than a success flag,
    // and SHGFI_USEFILEATTRIBUTES lets the empty name stand without the disk being touched.
    SHFILEINFOW info{};
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
        L"", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
}

} // namespace

// The vector is taken by value and moved in, so the caller's own list stays as it was until it
// reads AutoStartingApps back.
TAutoLaunchForm::TAutoLaunchForm(std::vector<std::wstring> AutoStartingApps)
    : FAutoStartingApps(std::move(AutoStartingApps)) {}

TAutoLaunchForm::~TAutoLaunchForm() = default;

// The English caption given here is replaced by its translation in FormCreate.
void TAutoLaunchForm::Create(HWND Owner) {
    TFormSpec desc{L"TAutoLaunchForm", L"Automatically Starting Applications"};
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

int TAutoLaunchForm::Execute(HWND Owner) {
    Create(Owner);
    return ShowModal();
}

// The frame is created before AddControls so that it comes first in tab order. Both commands must
// exist before FormCreate, which finds them by id to translate their captions.
void TAutoLaunchForm::OnCreate() {
    FModalCtrlVertFrame.Create(*this, FrameX, FrameY, false);
    AddControls(Controls);
    TAction add;
    add.Id = ActionAddAppId;
    add.Caption = L"&Add";
    add.OnExecute = [this] { ActionAddAppExecute(); };
    FActionList.Add(std::move(add));
    TAction del;
    del.Id = ActionDelAppId;
    del.Caption = L"&Delete";
    del.OnExecute = [this] { ActionDelAppExecute(); };
    // Delete is enabled only while a row is selected; Add has no rule of its own.
    del.OnUpdate = [this] { return ListView().SelectedIndex() >= 0; };
    FActionList.Add(std::move(del));
    // UpdateActions returns at once while there is no window handle, so an idle call before the
    // window exists does nothing.
    FIdleUpdate = std::make_unique<TIdleHandler>([this] { UpdateActions(); });
    FormCreate();
}

void TAutoLaunchForm::FormCreate() {
    TListView list = ListView();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    list.SetImageList(SystemSmallImages());
    list.AddColumn(L"Application", Scale(ColumnWidth));
    Window().SetText(Tr(L"Automatically Starting Applications"));
    Item(ListLabelId).SetText(Tr(L"Applications"));
    list.SetColumnHeader(0, Tr(L"Application"));
    // The captions still hold the English text set in OnCreate. Each is translated and copied onto
    // the button with the same id, because the command ids equal the button ids.
    for (int id : {ActionAddAppId, ActionDelAppId}) {
        TAction* action = FActionList.Find(id);
        action->Caption = Tr(action->Caption.c_str());
        Item(id).SetText(action->Caption);
    }
    FModalCtrlVertFrame.Translate();
    UpdateView();
}

// Each time the dialog is shown, the list is brought back in step with FAutoStartingApps.
void TAutoLaunchForm::OnShow(bool Showing) {
    if (Showing)
        UpdateView();
}

void TAutoLaunchForm::UpdateView() {
    TListView list = ListView();
    // The list has LVS_OWNERDATA, so it keeps only a row count and asks for each row through
    // LVN_GETDISPINFOW. Setting the count and invalidating is therefore the whole refresh.
    list.Send(LVM_SETITEMCOUNT, FAutoStartingApps.size());
    list.Invalidate();
    UpdateActions();
}

void TAutoLaunchForm::UpdateActions() {
    // UpdateActions is reached from idle and from notifications; without a handle there are no
    // buttons to update.
    if (!Handle())
        return;
    for (int id : {ActionAddAppId, ActionDelAppId}) {
        TAction* action = FActionList.Find(id);
        FActionList.Update(*action);
        TButton button = Item<TButton>(id);
        // Only a change is sent, so the idle passes do not send enable messages to the buttons
        // over and over.
        if (button.Enabled() != action->Enabled)
            button.SetEnabled(action->Enabled);
    }
}

bool TAutoLaunchForm::OnCommand(const TCommandArgs& Args) {
    // Only clicks of the two buttons are handled here; every other command returns false,
    // unhandled.
    if (Args.Code == BN_CLICKED && (Args.Id == ActionAddAppId || Args.Id == ActionDelAppId)) {
        FActionList.Execute(Args.Id);
        // A command may change the list or the selection, so the enabled states are rerun at once
        // rather than on the next idle pass.
        UpdateActions();
        return true;
    }
    return false;
}

LRESULT TAutoLaunchForm::OnNotify(const NMHDR& Header) {
    // Only the list view's notifications are acted on; all others return 0.
    if (Header.idFrom != ListViewId)
        return 0;
    switch (Header.code) {
    case LVN_GETDISPINFOW:
        // The list reads its answer from the same structure, hence the const_cast: ListViewData
        // fills item.pszText and item.iImage in place.
        ListViewData(const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(Header)));
        return 0;
    case LVN_ENDLABELEDITW:
        ListViewEdited(reinterpret_cast<const NMLVDISPINFOW&>(Header));
        // The list asks for the new text again: nothing for it to keep.
        return FALSE;
    case LVN_ITEMCHANGED:
        UpdateActions();
        return 0;
    case LVN_KEYDOWN:
        // F2 edits the selected entry in place, as in Explorer.
        if (reinterpret_cast<const NMLVKEYDOWN&>(Header).wVKey == VK_F2) {
            int selected = ListView().SelectedIndex();
            if (selected >= 0)
                ListView().Send(LVM_EDITLABELW, static_cast<WPARAM>(selected));
        }
        return 0;
    default:
        return 0;
    }
}

// A row outside the vector, as when the count has not been updated yet, is left unfilled. The text
// pointer goes into FItemText rather than into the vector, so it stays valid after return until
// the next request. ProgramIconIndex keeps no cache, so the icon is looked up on every request.
void TAutoLaunchForm::ListViewData(NMLVDISPINFOW& Info) {
    LVITEMW& item = Info.item;
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= FAutoStartingApps.size())
        return;
    const std::wstring& commandLine = FAutoStartingApps[static_cast<size_t>(item.iItem)];
    if (item.mask & LVIF_TEXT) {
        FItemText = commandLine;
        item.pszText = FItemText.data();
    }
    if (item.mask & LVIF_IMAGE)
        item.iImage = ProgramIconIndex(commandLine);
}

void TAutoLaunchForm::ListViewEdited(const NMLVDISPINFOW& Info) {
    // No text: the edit was cancelled.
    const LVITEMW& item = Info.item;
    if (!item.pszText || item.iItem < 0 || static_cast<size_t>(item.iItem) >= FAutoStartingApps.size())
        return;
    // The typed text replaces the command line as it stands, with no quoting or check; an empty
    // text is stored as an empty line.
    FAutoStartingApps[static_cast<size_t>(item.iItem)] = item.pszText;
    // The repaint makes the list ask for the row's text again, which now comes from the vector.
    ListView().Invalidate();
}

// ProgramPathOf removes the leading quotes, expands references and cuts arguments off until an
// existing file remains; the shell then gives that file's index in the system small-icon list.
// Example: "C:\Program Files\App\app.exe" /min gives C:\Program Files\App\app.exe.
int TAutoLaunchForm::ProgramIconIndex(const std::wstring& CommandLine) {
    std::wstring path = ProgramPathOf(CommandLine, &ExpandEnvStrings, &FileExists);
    SHFILEINFOW info{};
    // A zero return, such as for a name that is no file, gives -1.
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        return -1;
    return info.iIcon;
}

void TAutoLaunchForm::ActionAddAppExecute() {
    TFileDialogSpec desc{Tr(L"Applications"), L"*.exe", L""};
    std::wstring name;
    if (!Prompt().OpenFileDialog(Handle(), desc, name))
        return;
    // A path with a blank is quoted so that it is not cut at the blank when run: C:\My Apps\x.exe
    // becomes "C:\My Apps\x.exe".
    FAutoStartingApps.push_back(QuotedProgramPath(name));
    UpdateView();
}

void TAutoLaunchForm::ActionDelAppExecute() {
    int selected = ListView().SelectedIndex();
    // Nothing selected (-1), or a selection beyond the vector, leaves the list as it is.
    if (selected < 0 || static_cast<size_t>(selected) >= FAutoStartingApps.size())
        return;
    FAutoStartingApps.erase(FAutoStartingApps.begin() + selected);
    // The row's place now holds the next entry: nothing stays selected.
    ListView().SetSelected(-1, false);
    UpdateView();
}
