/*
 * The About box builds its controls from a table; FormCreate then fills every caption from the
 * translation, embedding the version and architecture left to right on a mirrored window. Clicks
 * on the two link labels go to the opener the caller passed. Painting draws an etched frame and
 * the logo from rectangles kept unscaled and scaled at each paint, so they follow the window's
 * DPI. Execute creates the window and runs it modally.
 */
#include "dialogs/About.h"

#include "dialogs/ProductInfo.h"
#include "localisation/LangClass.h"
#include "res/resource.h"
#include "ui/Direction.h"
#include "ui/LinkLabel.h"
#include "ui/Pictures.h"

namespace {

using enum TControlKind;
const TControlSpec Controls[] = {
    {ckButton, TAboutForm::OKButtonId, 128, 207, 75, 25, L"&OK", 0, 0, mrOk},
    {ckLabel, TAboutForm::ProdNameLabelId, 85, 24, 225, 20, L"", SS_NOPREFIX},
    {ckLabel, TAboutForm::VerInfoLabelId, 85, 48, 225, 32, L"", SS_NOPREFIX},
    {ckLinkLabel, TAboutForm::WebSiteLabelId, 85, 100, 200, 14, L"Web-site"},
    {ckLinkLabel, TAboutForm::ContactLabelId, 85, 120, 200, 14, L"Contact us"},
};
// The raised-inside, lowered-outside panel behind everything but the button.
constexpr RECT BackPanel{5, 5, 327, 197};
constexpr RECT LogoRect{21, 21, 69, 69};

// Replaces the first "%s" of a translated pattern.
std::wstring Substitute(std::wstring Pattern, const std::wstring& Value) {
    // Only the first "%s" is replaced; a pattern without one, such as a translation that dropped
    // it, comes back unchanged.
    size_t at = Pattern.find(L"%s");
    if (at != std::wstring::npos)
        Pattern.replace(at, 2, Value);
    return Pattern;
}

} // namespace

// Beside right-to-left words, the version's digits would be reordered with
// them ("64 1.0.0 ...-bit"): each left-to-right part is embedded as a unit.
std::wstring TAboutForm::LeftToRight(const std::wstring& Text) const {
    // U+202A opens a left-to-right embedding and U+202C closes it; an unmirrored window gets the
    // text bare.
    if (!IsMirrored(Handle()))
        return Text;
    return L"\u202A" + Text + L"\u202C";
}

TAboutForm::TAboutForm(std::wstring Version, TDocumentOpener Opener)
    : FVersion(std::move(Version)), FOpener(std::move(Opener)) {}

void TAboutForm::Create(HWND Owner) {
    TFormSpec desc{L"TAboutForm", L""};
    desc.ClientWidth = 332;
    desc.ClientHeight = 240;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

int TAboutForm::Execute(HWND Owner) {
    Create(Owner);
    return ShowModal();
}

void TAboutForm::OnCreate() {
    AddControls(Controls);
    FormCreate();
}

void TAboutForm::FormCreate() {
    Window().SetText(Substitute(Lang().GetItemName(L"About %s"), ProductTitle));
    // Made at the form's DPI and owned by the form, so it outlives the label that draws with it.
    FProductFont = CreateUiFont(Dpi(), 10, true);
    TLabel product = Item<TLabel>(ProdNameLabelId);
    product.SetFont(FProductFont.Get());
    product.SetText(ProductTitle);
    Item<TLabel>(VerInfoLabelId)
        .SetText(Substitute(Lang().GetItemName(L"Version %s"), LeftToRight(FVersion)) + L" " +
                 LeftToRight(L"64-bit") + L"\r\n" + L"\u00A9 2026 Norvaxa. All rights reserved.");
    TLinkLabel web = Item<TLinkLabel>(WebSiteLabelId);
    web.SetText(Lang().GetItemName(L"Web-site"));
    web.FitToText();
    TLinkLabel contact = Item<TLinkLabel>(ContactLabelId);
    contact.SetText(Lang().GetItemName(L"Contact us"));
    contact.FitToText();
    Item<TButton>(OKButtonId).SetText(Lang().GetItemName(L"&OK"));
    // A build without the logo shows none.
    FLogo = LoadPicture(IDB_LOGO);
}

bool TAboutForm::OnCommand(const TCommandArgs& Args) {
    // Any other command, the OK button's included, is left unhandled here.
    if (Args.Code != STN_CLICKED || (Args.Id != WebSiteLabelId && Args.Id != ContactLabelId))
        return false;
    // Without an opener the click still counts as handled and does nothing.
    if (FOpener)
        FOpener(Handle(), Args.Id == WebSiteLabelId ? HomePageAddress : SupportPageAddress);
    return true;
}

void TAboutForm::OnPaint(HDC DC, const RECT&) {
    RECT panel{Scale(BackPanel.left), Scale(BackPanel.top), Scale(BackPanel.right), Scale(BackPanel.bottom)};
    DrawEdge(DC, &panel, EDGE_ETCHED, BF_RECT);
    DrawPicture(DC, FLogo.Get(),
                {Scale(LogoRect.left), Scale(LogoRect.top), Scale(LogoRect.right), Scale(LogoRect.bottom)});
}
