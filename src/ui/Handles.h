// Move-only owners of Windows handles. Each kind knows its invalid value and
// how to close; closing keeps the caller's last-error code intact.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <utility>

// Owns one handle of the kind Traits describes (THandle, Invalid(), Close()) and closes it when
// reset or destroyed. Moving transfers ownership and leaves the source holding Invalid().
template <typename Traits> class TUniqueHandle {
public:
    using THandle = typename Traits::THandle;
    TUniqueHandle() noexcept = default;
    explicit TUniqueHandle(THandle h) noexcept : FHandle(h) {}
    ~TUniqueHandle() { Reset(); }
    TUniqueHandle(TUniqueHandle&& o) noexcept : FHandle(o.Release()) {}
    // Closes the handle held before taking o's.
    TUniqueHandle& operator=(TUniqueHandle&& o) noexcept {
        if (this != &o)
            Reset(o.Release());
        return *this;
    }
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;

    THandle Get() const noexcept { return FHandle; }
    // Validity is per kind: for a TFileHandle a null HANDLE counts as held, and only
    // INVALID_HANDLE_VALUE counts as empty.
    explicit operator bool() const noexcept { return FHandle != Traits::Invalid(); }
    // Gives up ownership without closing; the caller must close the returned handle.
    THandle Release() noexcept { return std::exchange(FHandle, Traits::Invalid()); }
    void Reset(THandle h = Traits::Invalid()) noexcept {
        if (FHandle != Traits::Invalid()) {
            // The close call may overwrite the thread's last-error code. Saving and restoring it
            // lets a caller read GetLastError after a failed API call even if a handle is reset in
            // between, for example while unwinding.
            DWORD err = GetLastError();
            Traits::Close(FHandle);
            SetLastError(err);
        }
        FHandle = h;
    }
    // For out-parameters of API calls.
    THandle* Put() noexcept {
        // Closes any held handle first, so the API writing into &FHandle does not leak it.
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
// A second HANDLE kind because file-opening APIs such as CreateFileW fail with
// INVALID_HANDLE_VALUE, while most other kernel-object creators fail with null.
struct TFileHandleTraits {
    using THandle = HANDLE;
    static THandle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(THandle h) noexcept { CloseHandle(h); }
};
// Search handles from FindFirstFileW are closed with FindClose, not CloseHandle.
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
// Holds any GDI object as an untyped HGDIOBJ; the typed aliases below use TGdiTraits instead.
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
// FreeLibrary lowers the module's load count; the module unloads when the count reaches zero.
struct TModuleTraits {
    using THandle = HMODULE;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { FreeLibrary(h); }
};

// GDI objects of one kind each, so a font cannot be handed where a bitmap is meant.
template <typename H> struct TGdiTraits {
    using THandle = H;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DeleteObject(h); }
};
struct TImageListTraits {
    using THandle = HIMAGELIST;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { ImageList_Destroy(h); }
};
// Only for device contexts from CreateDC or CreateCompatibleDC; a DC from GetDC goes back through
// ReleaseDC, not DeleteDC.
struct TMemoryDCTraits {
    using THandle = HDC;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DeleteDC(h); }
};
struct TAcceleratorTraits {
    using THandle = HACCEL;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { DestroyAcceleratorTable(h); }
};

using TKernelHandle = TUniqueHandle<TKernelHandleTraits>;
using TFileHandle = TUniqueHandle<TFileHandleTraits>;
using TFindHandle = TUniqueHandle<TFindHandleTraits>;
using TRegKey = TUniqueHandle<TRegKeyTraits>;
using TGdiObject = TUniqueHandle<TGdiObjectTraits>;
using TIconHandle = TUniqueHandle<TIconTraits>;
using TMenuHandle = TUniqueHandle<TMenuTraits>;
using TModuleHandle = TUniqueHandle<TModuleTraits>;
using TFontHandle = TUniqueHandle<TGdiTraits<HFONT>>;
using TBrushHandle = TUniqueHandle<TGdiTraits<HBRUSH>>;
using TBitmapHandle = TUniqueHandle<TGdiTraits<HBITMAP>>;
using TImageListHandle = TUniqueHandle<TImageListTraits>;
using TMemoryDC = TUniqueHandle<TMemoryDCTraits>;
using TAcceleratorHandle = TUniqueHandle<TAcceleratorTraits>;

// Selects a GDI object into a device context for one scope.
class TSelectObject {
public:
    // Remembers the previously selected object so the destructor can put it back. A GDI object
    // cannot be deleted while it is still selected, so declare this after the object's owner and
    // the DC, so that it is destroyed first.
    TSelectObject(HDC DC, HGDIOBJ Object) noexcept : FDC(DC), FOld(SelectObject(DC, Object)) {}
    ~TSelectObject() {
        // SelectObject returns null on failure; nothing was replaced then, so nothing is restored.
        if (FOld)
            SelectObject(FDC, FOld);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};
