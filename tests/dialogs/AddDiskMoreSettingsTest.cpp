// The advanced disk properties dialog: the NUMA list, the enabled states and
// the values handed through.
#include "dialogs/DialogTestSupport.h"

#include "dialogs/AddDiskMoreSettings.h"

#include <cmath>
#include <memory>

namespace {

using Form = TAddDiskMoreSettingsForm;

// These two values drive the scripted NUMA query. When GAnswers is false the query fails and
// leaves Highest untouched. SetUp resets both before each test.
uint32_t GHighest = 0;
bool GAnswers = true;
bool ScriptedNumaQuery(uint32_t& Highest) {
    if (GAnswers)
        Highest = GHighest;
    return GAnswers;
}

struct AddDiskMoreSettingsTest : ScriptedDialogTest {
    std::unique_ptr<Form> Dialog;
    THighestNumaNodeQuery SavedQuery = nullptr;

    void SetUp() override {
        ScriptedDialogTest::SetUp();
        GHighest = 0;
        GAnswers = true;
        // The previous query is returned here, and TearDown puts it back.
        SavedQuery = SetHighestNumaNodeQuery(&ScriptedNumaQuery);
    }
    void TearDown() override {
        Dialog.reset();
        SetHighestNumaNodeQuery(SavedQuery);
        // One test pretends to run before Windows 8, so the flag is set back to true after each
        // test.
        TScriptedEngine::PretendWindows8(true);
        ScriptedDialogTest::TearDown();
    }
    // Each call replaces the previous dialog. The NUMA list is already filled when this returns,
    // so it reflects GHighest at the moment of the call.
    Form& Make(bool Label = true, bool Compression = true, bool AutoFlush = true) {
        Dialog = std::make_unique<Form>(nullptr);
        Dialog->SetEnableVolumeLabel(Label);
        Dialog->SetEnableCompression(Compression);
        Dialog->SetEnableAutoFlush(AutoFlush);
        return *Dialog;
    }
    std::vector<std::wstring> NumaItems() const {
        TComboBox list = Dialog->Item<TComboBox>(Form::NumaNodeComboBoxId);
        std::vector<std::wstring> items;
        for (int i = 0; i < list.Count(); ++i)
            items.push_back(list.ItemText(i));
        return items;
    }
    bool Enabled(int Id) const { return Dialog->Item(Id).Enabled(); }
};

TEST_F(AddDiskMoreSettingsTest, TheNumaListHoldsEveryNodeUpToTheHighest) {
    GHighest = 0;
    Make();
    // A highest node of 0 still gives one entry, "0". A highest of 3 gives four entries, 0 to 3.
    EXPECT_EQ(NumaItems(), std::vector<std::wstring>{L"0"});
    GHighest = 3;
    Make();
    EXPECT_EQ(NumaItems(), (std::vector<std::wstring>{L"0", L"1", L"2", L"3"}));
    EXPECT_TRUE(Enabled(Form::NumaNodeComboBoxId));
    EXPECT_TRUE(Enabled(Form::SpecificNumaOnlyCheckBoxId));
    // The list starts at node 0, so node 2 is the item at index 2.
    Dialog->SetPopupNumaNode(2);
    EXPECT_EQ(Dialog->Item<TComboBox>(Form::NumaNodeComboBoxId).ItemIndex(), 2);
    EXPECT_EQ(Dialog->PopupNumaNode(), 2u);
}

TEST_F(AddDiskMoreSettingsTest, WithoutAnAnswerTheNumaListIsEmptyAndDisabled) {
    GAnswers = false;
    Make();
    EXPECT_TRUE(NumaItems().empty());
    EXPECT_FALSE(Enabled(Form::NumaNodeComboBoxId));
    EXPECT_FALSE(Enabled(Form::SpecificNumaOnlyCheckBoxId));
    // With no list to select from, the values set still come back unchanged.
    Dialog->SetPopupNumaNode(5);
    Dialog->SetPopupSpecNuma(true);
    EXPECT_EQ(Dialog->PopupNumaNode(), 5u);
    EXPECT_TRUE(Dialog->PopupSpecNuma());
}

TEST_F(AddDiskMoreSettingsTest, BeforeWindows8TheNumaListIsFilledButDisabledAndHandsValuesBack) {
    // Before Windows 8 the list is still filled from the query, with entries 0 and 1 here, but
    // both NUMA controls are disabled.
    TScriptedEngine::PretendWindows8(false);
    GHighest = 1;
    Make();
    EXPECT_EQ(NumaItems(), (std::vector<std::wstring>{L"0", L"1"}));
    EXPECT_FALSE(Enabled(Form::NumaNodeComboBoxId));
    EXPECT_FALSE(Enabled(Form::SpecificNumaOnlyCheckBoxId));
    Dialog->SetPopupNumaNode(1);
    Dialog->SetPopupSpecNuma(true);
    EXPECT_EQ(Dialog->PopupNumaNode(), 1u);
    EXPECT_TRUE(Dialog->PopupSpecNuma());
}

TEST_F(AddDiskMoreSettingsTest, ANodeThisMachineLacksSelectsNothingAndComesBackUnchanged) {
    GHighest = 1;
    Make();
    // The highest node is 1, so node 7 has no entry. The selection stays at -1, yet PopupNumaNode
    // still returns 7.
    Dialog->SetPopupNumaNode(7);
    EXPECT_EQ(Dialog->Item<TComboBox>(Form::NumaNodeComboBoxId).ItemIndex(), -1);
    EXPECT_EQ(Dialog->PopupNumaNode(), 7u);
}

// The first three fields feed Make. AutoFlushChecked sets the save box. Period is the expected
// enabled state of the period edit and its up-down.
struct TEnableCase {
    bool Label, Compression, AutoFlush, AutoFlushChecked;
    bool Period;
};

TEST_F(AddDiskMoreSettingsTest, ControlsFollowTheEnablingValuesAndTheSaveBox) {
    // The period is enabled only when the save box is both enabled and checked. In the first case
    // the box is checked but disabled, and in the third it is enabled but clear, so the period is
    // off in both.
    const TEnableCase cases[] = {
        {false, false, false, true, false}, // RAW, no image
        {true, false, false, false, false}, // FAT
        {true, true, true, false, false},   // NTFS with an image saved to, box clear
        {true, true, true, true, true},     // ... box checked
    };
    for (const TEnableCase& c : cases) {
        Make(c.Label, c.Compression, c.AutoFlush);
        Dialog->SetPopupAutoFlush(c.AutoFlushChecked);
        ShowForTest(*Dialog);
        EXPECT_EQ(Enabled(Form::VolumeLabelEditId), c.Label);
        EXPECT_EQ(Enabled(Form::EnableCompressionCheckBoxId), c.Compression);
        EXPECT_EQ(Enabled(Form::AutoFlushCheckBoxId), c.AutoFlush);
        EXPECT_EQ(Enabled(Form::AutoFlushTimeEditId), c.Period);
        EXPECT_EQ(Enabled(Form::AutoFlushTimeUpDownId), c.Period);
    }
    // Clearing the box disables the period at once.
    Dialog->Item<TButton>(Form::AutoFlushCheckBoxId).SetChecked(false);
    // After the loop the last case's dialog is still up, with the box enabled and checked and the
    // period enabled.
    Dialog->ClickButton(Form::AutoFlushCheckBoxId);
    EXPECT_FALSE(Enabled(Form::AutoFlushTimeEditId));
}

TEST_F(AddDiskMoreSettingsTest, ThePeriodMovesInStepsOfFiveBetweenOneAndADay) {
    Make();
    TUpDown period = Dialog->Item<TUpDown>(Form::AutoFlushTimeUpDownId);
    int low = 0, high = 0;
    // UDM_GETRANGE32 writes the low and high ends through the two pointers. 1440 is the number of
    // minutes in a day.
    period.Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1440);
    UDACCEL accel{};
    // Asking for one acceleration entry reads the first one. Its increment is the step of 5.
    period.Send(UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    EXPECT_EQ(accel.nInc, 5u);
    // A new dialog starts the period at 1, the low end of the range.
    EXPECT_EQ(Dialog->PopupAutoFlushTime(), 1u);
    Dialog->SetPopupAutoFlushTime(60);
    EXPECT_EQ(Dialog->Item(Form::AutoFlushTimeEditId).Text(), L"60");
    EXPECT_EQ(Dialog->PopupAutoFlushTime(), 60u);
}

TEST_F(AddDiskMoreSettingsTest, TheLabelTakesAtMost32Characters) {
    Make();
    // EM_GETLIMITTEXT returns the most characters the edit accepts.
    EXPECT_EQ(Dialog->Item(Form::VolumeLabelEditId).Send(EM_GETLIMITTEXT), 32);
}

TEST_F(AddDiskMoreSettingsTest, TextsAreTranslatedAndNumaIsWrittenInCapitals) {
    Make();
    EXPECT_EQ(Dialog->Window().Text(), L"Advanced Disk Properties");
    EXPECT_EQ(Dialog->Item(Form::NumaNodeGroupBoxId).Text(), L"NUMA Node");
    EXPECT_EQ(Dialog->Item(Form::SpecificNumaOnlyCheckBoxId).Text(),
              L"Allocate within the specified NUMA node only");
    RECT english = Dialog->Window().WindowRect();
    Lang().SetCurrLang(L"German");
    Make();
    EXPECT_EQ(Dialog->Item(Form::NumaNodeGroupBoxId).Text(), L"NUMA-Knoten");
    RECT german = Dialog->Window().WindowRect();
    // German widens the dialog to 1.25 times the English width, rounded to the nearest pixel.
    EXPECT_EQ(german.right - german.left,
              static_cast<int>(std::nearbyint((english.right - english.left) * 1.25)));
}

} // namespace
