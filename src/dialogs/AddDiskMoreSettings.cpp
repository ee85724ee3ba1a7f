/*
 * Builds the advanced disk properties dialog from a control table. It fills the NUMA node list
 * from the system or from a query installed with SetHighestNumaNodeQuery, translates the captions
 * and, for languages other than English, widens the form. The owner writes values in through the
 * SetPopup setters, then shows the form. Each show and each click on the auto-flush box re-runs
 * UpdateControls, which enables fields from the FEnable flags and the auto-flush state. The Popup
 * getters read straight from the controls, except that an unmatched NUMA node falls back to the
 * last value written.
 */
#include "dialogs/AddDiskMoreSettings.h"

#include "dialogs/AddDiskChecks.h"
#include "dialogs/WiderForm.h"
#include "engine/Common.h"
#include "localisation/LangClass.h"

#include <commctrl.h>

namespace {

using enum TControlKind;
using Form = TAddDiskMoreSettingsForm;

// The client size the table's coordinates are laid out in; the button frame is placed from its
// bottom-right corner with a 10-unit margin.
constexpr int ClientWidth = 276;
constexpr int ClientHeight = 376;

// Tab order is table order: the four groups top down, then the button frame.
const TControlSpec Controls[] = {
    {ckGroupBox, Form::DiskIdentGroupBoxId, 10, 10, 256, 70, L"Disk Identification"},
    {ckLabel, Form::VolumeLabelLabelId, 22, 30, 232, 14, L"Volume Label"},
    {ckEdit, Form::VolumeLabelEditId, 22, 46, 232, 21},
    {ckGroupBox, Form::DiskFileSystemPropsGroupBoxId, 10, 87, 256, 52, L"Disk Compression"},
    {ckCheckBox, Form::EnableCompressionCheckBoxId, 22, 107, 236, 24,
     L"Enable compression to save disk space", BS_MULTILINE},
    {ckGroupBox, Form::NumaNodeGroupBoxId, 10, 146, 256, 86, L"NUMA Node"},
    {ckLabel, Form::NumaNodeLabelId, 22, 166, 0, 0, L"NUMA Node", SS_NOPREFIX},
    {ckComboList, Form::NumaNodeComboBoxId, 22, 166, 100, 21},
    {ckCheckBox, Form::SpecificNumaOnlyCheckBoxId, 22, 196, 236, 28,
     L"Allocate within the specified NUMA node only", BS_MULTILINE},
    {ckGroupBox, Form::ImageOptionsGroupBoxId, 10, 237, 256, 92, L"Image Options"},
    {ckCheckBox, Form::AutoFlushCheckBoxId, 22, 256, 236, 28, L"Save contents to associated image every, min",
     BS_MULTILINE},
    {ckLabel, Form::AutoFlushTimeLabelId, 22, 292, 0, 0, L"Save contents to associated image every, min",
     SS_NOPREFIX},
    {ckEdit, Form::AutoFlushTimeEditId, 22, 292, 70, 21, L"1", ES_NUMBER},
    {ckUpDown, Form::AutoFlushTimeUpDownId, 0, 0, 0, 0},
};
// Controls that grow with the form when a language needs it wider.
const int Stretched[] = {
    Form::DiskIdentGroupBoxId,           Form::VolumeLabelLabelId,          Form::VolumeLabelEditId,
    Form::DiskFileSystemPropsGroupBoxId, Form::EnableCompressionCheckBoxId, Form::NumaNodeGroupBoxId,
    Form::SpecificNumaOnlyCheckBoxId,    Form::ImageOptionsGroupBoxId,      Form::AutoFlushCheckBoxId};

// The node list holds nodes 0 through the number reported here; on failure it returns false and
// leaves Highest untouched.
bool SystemHighestNumaNode(uint32_t& Highest) {
    // Wine answers TRUE without writing the number: start from 0.
    ULONG highest = 0;
    if (!GetNumaHighestNodeNumber(&highest))
        return false;
    Highest = highest;
    return true;
}

// When non-null, FormCreate calls this instead of SystemHighestNumaNode, so the node list can be
// filled without the Windows call.
THighestNumaNodeQuery GNumaQuery = nullptr;

} // namespace

// Returns the previous query so a caller can restore it; FormCreate reads the query once, so only
// forms built afterwards see the change.
THighestNumaNodeQuery SetHighestNumaNodeQuery(THighestNumaNodeQuery Query) {
    THighestNumaNodeQuery previous = GNumaQuery;
    GNumaQuery = Query;
    return previous;
}

// Without WS_THICKFRAME the user cannot resize the window; its width changes only in FormCreate.
TAddDiskMoreSettingsForm::TAddDiskMoreSettingsForm(HWND Owner) {
    TFormSpec desc{L"TAddDiskMoreSettingsForm", L"Advanced Disk Properties"};
    // Group boxes paint no inside of their own: the form paints under them.
    desc.Style = WS_CAPTION | WS_SYSMENU;
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    CreateForm(desc, Owner);
}

void TAddDiskMoreSettingsForm::OnCreate() {
    // The table's controls must exist before any Item lookup below, and the button frame is added
    // after them so its buttons follow in tab order.
    AddControls(Controls);
    ModalCtlFrame.Create(*this, ClientWidth - 10 - TModalCtlFrame::Width,
                         ClientHeight - 10 - TModalCtlFrame::Height);
    TUpDown period = Item<TUpDown>(AutoFlushTimeUpDownId);
    period.SetRange(AutoFlushTimeMin, AutoFlushTimeMax);
    // With a zero delay the accelerator steps by AutoFlushTimeIncrement from the first click;
    // position 1 matches the edit's initial text.
    UDACCEL accel{0, AutoFlushTimeIncrement};
    period.Send(UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    period.SetPosition(1);
    Item<TEdit>(VolumeLabelEditId).SetMaxLength(32);
    // Runs last because it fills and retitles controls the table has just created.
    FormCreate();
}

void TAddDiskMoreSettingsForm::FormCreate() {
    TComboBox numa = Item<TComboBox>(NumaNodeComboBoxId);
    numa.Clear();
    uint32_t highest = 0;
    // With highest 3 the list gets items 0 to 3, each carrying its node number as item data for
    // PopupNumaNode and SetPopupNumaNode to match; if the query fails the list stays empty.
    if ((GNumaQuery ? GNumaQuery : &SystemHighestNumaNode)(highest))
        for (uint32_t node = 0; node <= highest; ++node)
            numa.SetItemData(numa.AddItem(std::to_wstring(node)), static_cast<LPARAM>(node));
    // An empty list, or Windows before 8, disables both the combo and the node-only check box.
    bool numaUsable = IsWindows8OrLater() && numa.Count() > 0;
    numa.SetEnabled(numaUsable);
    Item(SpecificNumaOnlyCheckBoxId).SetEnabled(numaUsable);

    // Each caption set from the table is replaced by the language's item, looked up by its English
    // key.
    const TLanguage& lang = Lang();
    Window().SetText(lang.GetItemName(L"Advanced Disk Properties"));
    Item(DiskIdentGroupBoxId).SetText(lang.GetItemName(L"Disk Identification"));
    Item(VolumeLabelLabelId).SetText(lang.GetItemName(L"Volume Label"));
    Item(DiskFileSystemPropsGroupBoxId).SetText(lang.GetItemName(L"Disk Compression"));
    Item(EnableCompressionCheckBoxId).SetText(lang.GetItemName(L"Enable compression to save disk space"));
    Item(ImageOptionsGroupBoxId).SetText(lang.GetItemName(L"Image Options"));
    Item(AutoFlushCheckBoxId).SetText(lang.GetItemName(L"Save contents to associated image every, min"));
    Item(AutoFlushTimeLabelId).SetText(lang.GetItemName(L"Save contents to associated image every, min"));
    Item(NumaNodeGroupBoxId).SetText(lang.GetItemName(L"Numa Node"));
    Item(NumaNodeLabelId).SetText(lang.GetItemName(L"Numa Node"));
    Item(SpecificNumaOnlyCheckBoxId)
        .SetText(lang.GetItemName(L"Allocate within the specified Numa node only"));
    ModalCtlFrame.Translate();
    if (!lang.IsEnglish()) {
        RECT r = Window().WindowRect();
        int width = r.right - r.left;
        // Example: a window 300 wide becomes 375, so the stretched controls grow by 75, OK and
        // Cancel shift right by 75, and the height is unchanged.
        int wider = static_cast<int>(RoundHalfEven(width * 1.25));
        SetWindowPos(Handle(), nullptr, 0, 0, wider, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int moved[] = {IDOK, IDCANCEL};
        WidenControls(*this, wider - width, Stretched, moved);
        // SWP_NOMOVE keeps the left edge fixed while the window widens, so it is recentred on its
        // owner.
        CenterOn(Window().Owner());
    }
}

void TAddDiskMoreSettingsForm::OnShow(bool Showing) {
    if (Showing)
        UpdateControls();
}

bool TAddDiskMoreSettingsForm::OnCommand(const TCommandArgs& Args) {
    // Only clicks on the auto-flush box are handled here; every other command returns false.
    if (Args.Id == AutoFlushCheckBoxId && Args.Code == BN_CLICKED) {
        UpdateControls();
        return true;
    }
    return false;
}

void TAddDiskMoreSettingsForm::UpdateControls() {
    Item(VolumeLabelEditId).SetEnabled(FEnableVolumeLabel);
    Item(EnableCompressionCheckBoxId).SetEnabled(FEnableCompression);
    Item(AutoFlushCheckBoxId).SetEnabled(FEnableAutoFlush);
    // The period edit and its up-down are enabled only while auto-flush is both allowed and
    // checked; the label beside them is left as it is.
    bool period = FEnableAutoFlush && PopupAutoFlush();
    Item(AutoFlushTimeEditId).SetEnabled(period);
    Item(AutoFlushTimeUpDownId).SetEnabled(period);
}

std::wstring TAddDiskMoreSettingsForm::PopupVolumeLabel() const {
    return Item(VolumeLabelEditId).Text();
}
void TAddDiskMoreSettingsForm::SetPopupVolumeLabel(const std::wstring& Value) {
    Item(VolumeLabelEditId).SetText(Value);
}
bool TAddDiskMoreSettingsForm::PopupCompression() const {
    return Item<TCheckBox>(EnableCompressionCheckBoxId).Checked();
}
void TAddDiskMoreSettingsForm::SetPopupCompression(bool Value) {
    Item<TCheckBox>(EnableCompressionCheckBoxId).SetChecked(Value);
}
bool TAddDiskMoreSettingsForm::PopupAutoFlush() const {
    return Item<TCheckBox>(AutoFlushCheckBoxId).Checked();
}
void TAddDiskMoreSettingsForm::SetPopupAutoFlush(bool Value) {
    Item<TCheckBox>(AutoFlushCheckBoxId).SetChecked(Value);
}
uint32_t TAddDiskMoreSettingsForm::PopupAutoFlushTime() const {
    // Reads the up-down's position, not the edit's text.
    return static_cast<uint32_t>(Item<TUpDown>(AutoFlushTimeUpDownId).Position());
}
void TAddDiskMoreSettingsForm::SetPopupAutoFlushTime(uint32_t Value) {
    Item<TUpDown>(AutoFlushTimeUpDownId).SetPosition(static_cast<int>(Value));
}
uint32_t TAddDiskMoreSettingsForm::PopupNumaNode() const {
    TComboBox numa = Item<TComboBox>(NumaNodeComboBoxId);
    int index = numa.ItemIndex();
    // With nothing selected, because the list is empty or SetPopupNumaNode got a node it lacks,
    // the last written value comes back, so an unknown node survives a round trip.
    return index < 0 ? FWrittenNumaNode : static_cast<uint32_t>(numa.ItemData(index));
}
void TAddDiskMoreSettingsForm::SetPopupNumaNode(uint32_t Value) {
    FWrittenNumaNode = Value;
    TComboBox numa = Item<TComboBox>(NumaNodeComboBoxId);
    int found = -1;
    // If several items match, the last one wins; with no match, found stays -1, which clears the
    // selection.
    for (int i = 0; i < numa.Count(); ++i)
        if (static_cast<uint32_t>(numa.ItemData(i)) == Value)
            found = i;
    numa.SetItemIndex(found);
}
bool TAddDiskMoreSettingsForm::PopupSpecNuma() const {
    return Item<TCheckBox>(SpecificNumaOnlyCheckBoxId).Checked();
}
void TAddDiskMoreSettingsForm::SetPopupSpecNuma(bool Value) {
    Item<TCheckBox>(SpecificNumaOnlyCheckBoxId).SetChecked(Value);
}
