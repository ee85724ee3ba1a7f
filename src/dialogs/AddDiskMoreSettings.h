// The "Advanced Disk Properties" dialog: volume label, compression, the
// periodic save to the image and the NUMA node of one disk. The disk
// properties dialog says which groups are usable, hands in the values and
// takes them back after OK; this dialog checks nothing.
#pragma once

#include "dialogs/ModalCtl.h"
#include "ui/Form.h"

#include <cstdint>
#include <string>

// Asks the system for its highest NUMA node number; false when it cannot say.
using THighestNumaNodeQuery = bool (*)(uint32_t& Highest);
// Replaces the query (tests pretend to be machines with other node counts);
// nullptr restores the system's. Returns the previous replacement.
THighestNumaNodeQuery SetHighestNumaNodeQuery(THighestNumaNodeQuery Query);

class TAddDiskMoreSettingsForm : public TForm {
public:
    static constexpr int DiskIdentGroupBoxId = 101;
    static constexpr int VolumeLabelLabelId = 102;
    static constexpr int VolumeLabelEditId = 103;
    static constexpr int DiskFileSystemPropsGroupBoxId = 104;
    static constexpr int EnableCompressionCheckBoxId = 105;
    static constexpr int NumaNodeGroupBoxId = 106;
    static constexpr int NumaNodeComboBoxId = 107;
    static constexpr int SpecificNumaOnlyCheckBoxId = 108;
    static constexpr int ImageOptionsGroupBoxId = 109;
    static constexpr int AutoFlushCheckBoxId = 110;
    static constexpr int AutoFlushTimeEditId = 111;
    static constexpr int AutoFlushTimeUpDownId = 112;
    // Labels without a size: they name the combo box and the edit for a
    // screen reader, which see only a group box or a check box before them.
    static constexpr int NumaNodeLabelId = 113;
    static constexpr int AutoFlushTimeLabelId = 114;

    static constexpr int AutoFlushTimeMin = 1;
    static constexpr int AutoFlushTimeMax = 1440;
    static constexpr int AutoFlushTimeIncrement = 5;

    // Creates the dialog (not shown) owned by Owner.
    explicit TAddDiskMoreSettingsForm(HWND Owner);

    void SetEnableVolumeLabel(bool Value) { FEnableVolumeLabel = Value; }
    void SetEnableCompression(bool Value) { FEnableCompression = Value; }
    void SetEnableAutoFlush(bool Value) { FEnableAutoFlush = Value; }

    std::wstring PopupVolumeLabel() const;
    void SetPopupVolumeLabel(const std::wstring& Value);
    bool PopupCompression() const;
    void SetPopupCompression(bool Value);
    bool PopupAutoFlush() const;
    void SetPopupAutoFlush(bool Value);
    uint32_t PopupAutoFlushTime() const; // minutes
    void SetPopupAutoFlushTime(uint32_t Value);
    // With no node selected (a node this machine lacks), the value last written.
    uint32_t PopupNumaNode() const;
    void SetPopupNumaNode(uint32_t Value);
    bool PopupSpecNuma() const;
    void SetPopupSpecNuma(bool Value);

    // Enables the controls as the three enabling values and the save box say.
    void UpdateControls();

    TModalCtlFrame ModalCtlFrame;

protected:
    void OnCreate() override;
    void OnShow(bool Showing) override;
    bool OnCommand(const TCommandArgs& Args) override;

private:
    void FormCreate();

    bool FEnableVolumeLabel = false;
    bool FEnableCompression = false;
    bool FEnableAutoFlush = false;
    uint32_t FWrittenNumaNode = 0;
};
