// Owners for COM: one interface reference, and one initialisation of COM on
// the calling thread.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

// Holds one reference to a COM object and releases it exactly once.
template <typename T> class TComPtr {
public:
    TComPtr() noexcept = default;
    // Takes over a reference the caller already holds.
    explicit TComPtr(T* Ptr) noexcept : FPtr(Ptr) {}
    ~TComPtr() { Reset(); }
    TComPtr(TComPtr&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    TComPtr& operator=(TComPtr&& o) noexcept {
        if (this != &o)
            Reset(std::exchange(o.FPtr, nullptr));
        return *this;
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;

    T* Get() const noexcept { return FPtr; }
    T* operator->() const noexcept { return FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }
    // Drops the reference held and takes over Ptr's (none: empty).
    void Reset(T* Ptr = nullptr) noexcept {
        T* old = std::exchange(FPtr, Ptr);
        if (old)
            old->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(FPtr, nullptr); }
    // For out-parameters: releases what is held first.
    T** Put() noexcept {
        Reset();
        return &FPtr;
    }
    // The same for calls that take void** (CoCreateInstance, QueryInterface).
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

private:
    T* FPtr = nullptr;
};

// CoInitializeEx for the scope. CoUninitialize only follows a call that
// succeeded (S_FALSE included: COM counts every successful call), so a thread
// that COM refused, or that runs in another apartment kind, is left as found.
class TComInit {
public:
    explicit TComInit(DWORD Model = COINIT_APARTMENTTHREADED) noexcept
        : FResult(CoInitializeEx(nullptr, Model)) {}
    ~TComInit() {
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TComInit(const TComInit&) = delete;
    TComInit& operator=(const TComInit&) = delete;
    HRESULT Result() const noexcept { return FResult; }
    bool Succeeded() const noexcept { return SUCCEEDED(FResult); }

private:
    HRESULT FResult;
};
