// The version check's own windows: the wait window with its progress object,
// and the update dialog. They live in a namespace of their own: the busy
// indicator of the disk commands is a different TProgressWindow.
#pragma once

#include "ui/Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UpdateCheck {

// The program's icon at Size pixels; the system's application icon when the
// program has none.
TIconHandle LoadApplicationIcon(int Size);

// A borderless window with a thin dialog frame: the program's icon and one
// centred line of text. While it shows, every other window of the thread is
// disabled.
class TOnlineVersionCheckWaitForm : public TForm {
public:
    static constexpr int IconId = 100;
    static constexpr int InfoId = 101;

    void Create(HWND AOwner);
    // Disables the thread's visible, enabled windows, then shows without activating.
    void ShowWait();
    // Enables exactly the windows ShowWait disabled, then hides.
    void HideWait();
    TLabel FInfo() const { return Item<TLabel>(InfoId); }
    const std::vector<HWND>& DisabledWindows() const { return FPointer; }

protected:
    void OnCreate() override;
    bool OnClose() override { return false; }
    bool OnKeyDown(const TKeyArgs& Key) override { return Key.Key == VK_F4 && Key.Alt; }

private:
    std::vector<HWND> FPointer;
    TIconHandle FIcon;
};

// The wait window for the time of one check.
class TProgressWindow {
public:
    // Creates the wait window over AOwner; shows and paints it when AOwner is visible.
    explicit TProgressWindow(HWND AOwner);
    // Hides the wait window, enabling the windows it disabled.
    ~TProgressWindow();
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    // Sets the text and handles the pending messages once, so it is drawn.
    void SetLabelText(const std::wstring& S);
    const TOnlineVersionCheckWaitForm& WaitForm() const { return *FWaitForm; }

private:
    std::unique_ptr<TOnlineVersionCheckWaitForm> FWaitForm;
};

// "Update Found": the program's icon, the message with both versions in
// bold, and the button that opens the product page.
class TUpdateFoundForm : public TForm {
public:
    static constexpr int GroupId = 100;
    static constexpr int IconId = 101;
    static constexpr int InfoId = 102;
    static constexpr int DownloadButtonId = 103;

    TUpdateFoundForm(std::wstring Caption, std::wstring Info, std::wstring ButtonCaption,
                     std::function<void()> OnDownload);
    void Create(HWND AOwner);
    // Create and ShowModal in one.
    int Execute(HWND AOwner);

protected:
    void OnCreate() override;
    bool OnCommand(const TCommandArgs& Args) override;

private:
    std::wstring FCaption;
    std::wstring FInfoText;
    std::wstring FButtonCaption;
    std::function<void()> FOnDownload;
    TFontHandle FBoldFont;
    TIconHandle FIcon;
};

} // namespace UpdateCheck
