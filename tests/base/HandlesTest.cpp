// The owners of the base layer: each closes exactly once, keeps the caller's
// last error, and the grow-and-retry reader neither cuts nor loops.
#include "base/ComPtr.h"
#include "base/Handles.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

bool IsOpen(HANDLE Handle) {
    DWORD flags = 0;
    return GetHandleInformation(Handle, &flags) != FALSE;
}

TEST(HandleOwner, ClosesOnceAfterMovesAndKeepsTheLastError) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        TKernelHandle first(raw);
        TKernelHandle second(std::move(first));
        EXPECT_FALSE(first);
        TKernelHandle third;
        third = std::move(second);
        EXPECT_EQ(third.Get(), raw);
        EXPECT_TRUE(IsOpen(raw));
        SetLastError(ERROR_DISK_FULL);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_FALSE(IsOpen(raw));
}

TEST(HandleOwner, FileOwnerTakesInvalidHandleValueAsEmpty) {
    TFileHandle file(
        CreateFileW(L"Q:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(file);
    EXPECT_EQ(file.Get(), INVALID_HANDLE_VALUE);
}

TEST(GdiOwners, SelectionIsUndoneAtTheEndOfTheScope) {
    TWindowDC screen(nullptr);
    ASSERT_TRUE(screen);
    TMemoryDC memory(screen.Get());
    ASSERT_TRUE(memory);
    TFontHandle font(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    ASSERT_TRUE(font);
    HGDIOBJ before = GetCurrentObject(memory.Get(), OBJ_FONT);
    {
        TSelectObject select(memory.Get(), font.Get());
        EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_FONT), font.Get());
    }
    EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_FONT), before);
}

// A text source as Windows calls present one: it fills what fits and says
// either what it needs or only that the text did not fit.
struct TTextSource {
    std::wstring Text;
    bool SaysWhatItNeeds = false;
    int Calls = 0;
    bool operator()(wchar_t* Buffer, size_t Capacity, size_t& Length) {
        ++Calls;
        size_t copied = std::min(Text.size(), Capacity - 1);
        Text.copy(Buffer, copied);
        Buffer[copied] = L'\0';
        if (Text.size() < Capacity)
            Length = Text.size();
        else
            Length = SaysWhatItNeeds ? Text.size() + 1 : Capacity;
        return true;
    }
};

TEST(ReadGrowingString, ReadsTextsOfEverySizeWhole) {
    struct TCase {
        size_t Size;
        bool SaysWhatItNeeds;
        int MaxCalls;
    };
    // 255 fits the first buffer with its zero; 256 is the first that does not.
    const std::vector<TCase> cases = {{0, false, 1},   {255, false, 1},  {256, false, 2},   {256, true, 2},
                                      {5000, true, 2}, {5000, false, 6}, {70000, false, 10}};
    for (const TCase& c : cases) {
        std::wstring text;
        for (size_t i = 0; i < c.Size; ++i)
            text += static_cast<wchar_t>(L'a' + i % 26);
        TTextSource source{text, c.SaysWhatItNeeds};
        std::optional<std::wstring> read = ReadGrowingString(std::ref(source));
        ASSERT_TRUE(read) << c.Size;
        EXPECT_EQ(*read, text) << c.Size;
        EXPECT_LE(source.Calls, c.MaxCalls) << c.Size;
    }
}

TEST(ReadGrowingString, GivesNothingOnFailureOrBeyondTheLimit) {
    int calls = 0;
    auto failing = [&](wchar_t*, size_t, size_t&) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(ReadGrowingString(failing));
    EXPECT_EQ(calls, 1);

    // A source that never fits must not grow the buffer without end.
    auto endless = [](wchar_t*, size_t Capacity, size_t& Length) {
        Length = Capacity;
        return true;
    };
    EXPECT_FALSE(ReadGrowingString(endless, 4096));
}

TEST(ReadGrowingString, ReadsTheProgramPath) {
    std::optional<std::wstring> path =
        ReadGrowingString([](wchar_t* Buffer, size_t Capacity, size_t& Length) {
            Length = GetModuleFileNameW(nullptr, Buffer, static_cast<DWORD>(Capacity));
            return Length != 0;
        });
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->ends_with(L"\\base_tests.exe"));
}

// Counts its references; enough of IUnknown for the owner.
class TCounted : public IUnknown {
public:
    ULONG References = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** Out) override {
        *Out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    ULONG STDMETHODCALLTYPE Release() override { return --References; }
};

TEST(ComPtr, ReleasesEachReferenceExactlyOnce) {
    TCounted a, b;
    {
        TComPtr<IUnknown> first(&a);
        TComPtr<IUnknown> moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(moved.Get(), &a);
        moved.Reset(&b); // a's reference goes, b's is taken over
        EXPECT_EQ(a.References, 0u);
        *moved.Put() = &a; // Put drops b first
        a.References = 1;
        EXPECT_EQ(b.References, 0u);
    }
    EXPECT_EQ(a.References, 0u);
    EXPECT_EQ(b.References, 0u);
}

TEST(ComInit, UninitialisesOnlyWhatItInitialised) {
    std::thread([] {
        {
            TComInit outer(COINIT_APARTMENTTHREADED);
            EXPECT_TRUE(outer.Succeeded());
            {
                // Another apartment kind is refused and must leave the thread as it was.
                TComInit other(COINIT_MULTITHREADED);
                EXPECT_EQ(other.Result(), RPC_E_CHANGED_MODE);
            }
            HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            EXPECT_EQ(again, S_FALSE) << "the refused scope uninitialised the thread";
            if (SUCCEEDED(again))
                CoUninitialize();
        }
        HRESULT after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(after, S_OK) << "the scope left COM initialised";
        if (SUCCEEDED(after))
            CoUninitialize();
    }).join();
}

} // namespace
