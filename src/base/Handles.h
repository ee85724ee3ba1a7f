// Move-only owners of Windows handles. Each kind knows its invalid value and
// how to close; closing keeps the caller's last-error code intact. Also the
// scopes that borrow a device context, and the one reader for texts whose
// length is only known by trying.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

template <typename Traits> class TUniqueHandle {
public:
    using THandle = typename Traits::THandle;
    TUniqueHandle() noexcept = default;
    explicit TUniqueHandle(THandle h) noexcept : FHandle(h) {}
    ~TUniqueHandle() { Reset(); }
    TUniqueHandle(TUniqueHandle&& o) noexcept : FHandle(o.Release()) {}
    TUniqueHandle& operator=(TUniqueHandle&& o) noexcept {
        if (this != &o)
            Reset(o.Release());
        return *this;
    }
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;

    THandle Get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != Traits::Invalid(); }
    THandle Release() noexcept { return std::exchange(FHandle, Traits::Invalid()); }
    void Reset(THandle h = Traits::Invalid()) noexcept {
        if (FHandle != Traits::Invalid()) {
            DWORD err = GetLastError();
            Traits::Close(FHandle);
            SetLastError(err);
        }
        FHandle = h;
    }
    // For out-parameters of API calls.
    THandle* Put() noexcept {
        Reset();
        return &FHandle;
    }

private:
    THandle FHandle = Traits::Invalid();
};

struct TKernelHandleTraits {
    using THandle = HANDLE;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { CloseHandle(h); }
};
struct TFileHandleTraits {
    using THandle = HANDLE;
    static THandle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(THandle h) noexcept { CloseHandle(h); }
};
struct TFindHandleTraits {
    using THandle = HANDLE;
    static THandle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(THandle h) noexcept { FindClose(h); }
};
struct TRegKeyTraits {
    using THandle = HKEY;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { RegCloseKey(h); }
};
struct TGdiObjectTraits {
    using THandle = HGDIOBJ;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DeleteObject(h); }
};
struct TIconTraits {
    using THandle = HICON;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DestroyIcon(h); }
};
struct TMenuTraits {
    using THandle = HMENU;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DestroyMenu(h); }
};
struct TModuleTraits {
    using THandle = HMODULE;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { FreeLibrary(h); }
};

// Typed GDI objects, so a font cannot be handed where a brush is meant.
template <typename THandleType> struct TTypedGdiObjectTraits {
    using THandle = THandleType;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DeleteObject(h); }
};
struct TImageListTraits {
    using THandle = HIMAGELIST;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { ImageList_Destroy(h); }
};
struct TAcceleratorTraits {
    using THandle = HACCEL;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DestroyAcceleratorTable(h); }
};
// Memory the system allocated with LocalAlloc for the caller (FormatMessage,
// the security functions).
template <typename T> struct TLocalMemoryTraits {
    using THandle = T*;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { LocalFree(const_cast<void*>(static_cast<const void*>(h))); }
};

using TKernelHandle = TUniqueHandle<TKernelHandleTraits>;
using TFileHandle = TUniqueHandle<TFileHandleTraits>;
using TFindHandle = TUniqueHandle<TFindHandleTraits>;
using TRegKey = TUniqueHandle<TRegKeyTraits>;
using TGdiObject = TUniqueHandle<TGdiObjectTraits>;
using TIconHandle = TUniqueHandle<TIconTraits>;
using TMenuHandle = TUniqueHandle<TMenuTraits>;
using TModuleHandle = TUniqueHandle<TModuleTraits>;
using TFontHandle = TUniqueHandle<TTypedGdiObjectTraits<HFONT>>;
using TBrushHandle = TUniqueHandle<TTypedGdiObjectTraits<HBRUSH>>;
using TBitmapHandle = TUniqueHandle<TTypedGdiObjectTraits<HBITMAP>>;
using TImageListHandle = TUniqueHandle<TImageListTraits>;
using TAcceleratorHandle = TUniqueHandle<TAcceleratorTraits>;
template <typename T> using TLocalMemory = TUniqueHandle<TLocalMemoryTraits<T>>;

// The device context of a window (nullptr: the screen), released at the end
// of the scope.
class TWindowDC {
public:
    explicit TWindowDC(HWND Wnd) noexcept : FWnd(Wnd), FDC(GetDC(Wnd)) {}
    ~TWindowDC() {
        if (FDC) {
            DWORD err = GetLastError();
            ReleaseDC(FWnd, FDC);
            SetLastError(err);
        }
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const noexcept { return FDC; }
    explicit operator bool() const noexcept { return FDC != nullptr; }

private:
    HWND FWnd;
    HDC FDC;
};

// A memory device context compatible with Compatible (nullptr: the screen);
// the constructor creates it, the destructor deletes it.
class TMemoryDC {
public:
    explicit TMemoryDC(HDC Compatible) noexcept : FDC(CreateCompatibleDC(Compatible)) {}
    ~TMemoryDC() { Reset(); }
    TMemoryDC(TMemoryDC&& o) noexcept : FDC(std::exchange(o.FDC, nullptr)) {}
    TMemoryDC& operator=(TMemoryDC&& o) noexcept {
        if (this != &o) {
            Reset();
            FDC = std::exchange(o.FDC, nullptr);
        }
        return *this;
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Get() const noexcept { return FDC; }
    explicit operator bool() const noexcept { return FDC != nullptr; }

private:
    void Reset() noexcept {
        if (FDC) {
            DWORD err = GetLastError();
            DeleteDC(FDC);
            SetLastError(err);
            FDC = nullptr;
        }
    }
    HDC FDC = nullptr;
};

// BeginPaint/EndPaint around a WM_PAINT handler.
class TPaintDC {
public:
    explicit TPaintDC(HWND Wnd) noexcept : FWnd(Wnd), FPaint{}, FDC(BeginPaint(Wnd, &FPaint)) {}
    ~TPaintDC() { EndPaint(FWnd, &FPaint); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC Get() const noexcept { return FDC; }
    const PAINTSTRUCT& PaintStruct() const noexcept { return FPaint; }

private:
    HWND FWnd;
    PAINTSTRUCT FPaint;
    HDC FDC;
};

// Selects Object into DC for the scope and puts the previous object back.
class TSelectObject {
public:
    TSelectObject(HDC DC, HGDIOBJ Object) noexcept : FDC(DC), FOld(SelectObject(DC, Object)) {}
    ~TSelectObject() {
        if (FOld && FOld != HGDI_ERROR)
            SelectObject(FDC, FOld);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// Reads a text whose length is only known by trying: a buffer on the stack
// first, then larger ones on the heap until the text fits.
//
// Read(Buffer, Capacity, Length) fills Buffer, which holds Capacity
// characters including room for a terminating zero, and returns false on
// failure. On success it sets Length: the text's length when the text fitted
// (Length < Capacity); otherwise the room the text needs, or Capacity when
// the call cannot say, and the read is retried with at least twice the room.
// Gives nullopt on failure or a text beyond MaxLength characters.
template <typename TRead>
std::optional<std::wstring> ReadGrowingString(TRead&& Read, size_t MaxLength = size_t{1} << 24) {
    constexpr size_t StackCapacity = 256;
    wchar_t stack[StackCapacity];
    size_t length = 0;
    if (!Read(stack, StackCapacity, length))
        return std::nullopt;
    if (length < StackCapacity)
        return std::wstring(stack, length);
    std::wstring heap;
    size_t capacity = StackCapacity;
    for (;;) {
        capacity = std::max(length + 1, capacity * 2);
        if (capacity > MaxLength + 1)
            return std::nullopt;
        heap.resize(capacity);
        if (!Read(heap.data(), capacity, length))
            return std::nullopt;
        if (length < capacity) {
            heap.resize(length);
            return heap;
        }
    }
}
