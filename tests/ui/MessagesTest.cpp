// Message unpacking: the volume handle rebuilt from the engine's split, the
// context menu's keyboard position, the tray's tooltip cut.
#include <gtest/gtest.h>

#include "ui/Messages.h"
#include "ui/TrayIcon.h"

namespace {

// The split the engine callback makes when it posts a volume event.
void SplitLikeTheEngine(uint64_t Handle, WPARAM& W, LPARAM& L) {
    W = static_cast<WPARAM>(static_cast<uint32_t>(Handle));
    L = static_cast<LPARAM>(static_cast<uint64_t>(static_cast<uint32_t>(Handle >> 32)));
}

TEST(VolumeHandleFromParams, RebuildsWhatTheEngineSplit) {
    const uint64_t handles[] = {0,
                                1,
                                0x00000001'00000000ull,
                                0x12345678'9ABCDEF0ull,
                                0x80000000'7FFFFFFFull,
                                0x7FFFFFFF'80000000ull,
                                0xFFFFFFFF'FFFFFFFFull};
    for (uint64_t handle : handles) {
        WPARAM w;
        LPARAM l;
        SplitLikeTheEngine(handle, w, l);
        EXPECT_EQ(VolumeHandleFromParams(w, l), handle) << std::hex << handle;
    }
}

TEST(VolumeHandleFromParams, IgnoresWhatASignExtensionWouldAddAbove32Bits) {
    // A sender that let the halves sign-extend must still give the same handle.
    WPARAM w = static_cast<WPARAM>(static_cast<int64_t>(static_cast<int32_t>(0x80000001u)));
    LPARAM l = static_cast<LPARAM>(static_cast<int32_t>(0xFFFFFFFEu));
    EXPECT_EQ(VolumeHandleFromParams(w, l), 0xFFFFFFFE'80000001ull);
}

TEST(CrackContextMenu, KeyboardPositionBecomesTheTargetsCorner) {
    HWND wnd =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 40, 60, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(wnd);
    TContextMenuArgs keyboard = CrackContextMenu(reinterpret_cast<WPARAM>(wnd), MAKELPARAM(-1, -1));
    EXPECT_TRUE(keyboard.FromKeyboard);
    EXPECT_EQ(keyboard.Pos.x, 40);
    EXPECT_EQ(keyboard.Pos.y, 60);
    // Mouse positions on a monitor left of the primary one are negative.
    TContextMenuArgs mouse = CrackContextMenu(reinterpret_cast<WPARAM>(wnd), MAKELPARAM(-300, 20));
    EXPECT_FALSE(mouse.FromKeyboard);
    EXPECT_EQ(mouse.Pos.x, -300);
    EXPECT_EQ(mouse.Pos.y, 20);
    DestroyWindow(wnd);
}

TEST(TrayIcon, TooltipIsCutToTheSystemLimitWithoutSplittingAPair) {
    struct TCase {
        std::wstring Text;
        size_t Expected;
    } cases[] = {
        {std::wstring(127, L'a'), 127},
        {std::wstring(200, L'a'), 127},
        // A surrogate pair across the limit goes whole.
        {std::wstring(126, L'a') + L"\xD83D\xDCBE" + L"b", 126},
        {std::wstring(125, L'a') + L"\xD83D\xDCBE" + L"b", 127},
    };
    for (const TCase& c : cases) {
        std::wstring cut = TTrayIcon::CutText(c.Text, TTrayIcon::MaxTipChars);
        EXPECT_EQ(cut.size(), c.Expected);
        EXPECT_EQ(cut, c.Text.substr(0, c.Expected));
    }
}

} // namespace
