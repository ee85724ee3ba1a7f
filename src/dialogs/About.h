// The About box: logo, product name, version, links to the maker's home and
// support pages, and an OK button that is neither default nor cancel
// button (Esc does not close the box; Enter presses the focused OK).
#pragma once

#include "ui/Form.h"

#include <functional>
#include <string>

// Opens an address in the user's browser (the program passes its OpenDocument).
using TDocumentOpener = std::function<void(HWND Owner, const std::wstring& Address)>;

class TAboutForm : public TForm {
public:
    static constexpr int ProdNameLabelId = 101;
    static constexpr int VerInfoLabelId = 102;
    static constexpr int WebSiteLabelId = 103;
    static constexpr int ContactLabelId = 104;
    static constexpr int OKButtonId = IDOK;

    // Version: the program file's version, major.minor.release.
    TAboutForm(std::wstring Version, TDocumentOpener Opener);
    void Create(HWND Owner);
    // Create and ShowModal in one.
    int Execute(HWND Owner);

protected:
    void OnCreate() override;
    bool OnCommand(const TCommandArgs& Args) override;
    void OnPaint(HDC DC, const RECT& Rect) override;

private:
    void FormCreate();
    std::wstring LeftToRight(const std::wstring& Text) const;

    std::wstring FVersion;
    TDocumentOpener FOpener;
    TFontHandle FProductFont;
    TBitmapHandle FLogo;
};
