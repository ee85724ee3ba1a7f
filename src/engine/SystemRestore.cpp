/*
 * Switches System Restore on or off for one drive through the WMI scripting objects, calling them
 * late-bound by name through IDispatch. The locator connects to the Root\Default namespace, Get
 * fetches the SystemRestore class object, and Enable or Disable is called on it with the drive
 * root such as "C:\". Every failed step gives false, and TVariant and TComPtr release whatever was
 * obtained along the way.
 */
#include "engine/SystemRestore.h"

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "base/ComPtr.h"

namespace {

// Owns one VARIANT, cleared at the end of its life.
class TVariant {
public:
    TVariant() { VariantInit(&FValue); }
    ~TVariant() { VariantClear(&FValue); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    VARIANT* Get() { return &FValue; }
    // Takes the object out of a VT_DISPATCH result; empty for any other kind.
    IDispatch* TakeDispatch() {
        if (FValue.vt != VT_DISPATCH || !FValue.pdispVal)
            return nullptr;
        IDispatch* p = FValue.pdispVal;
        FValue.vt = VT_EMPTY;
        FValue.pdispVal = nullptr;
        return p;
    }

private:
    VARIANT FValue;
};

// Calls Name on Object by name, with string arguments in their written order.
bool CallByName(IDispatch* Object, const wchar_t* Name, const std::vector<std::wstring>& Args,
                TVariant& Result) {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(Name);
    if (FAILED(Object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)))
        return false;

    // Automation takes its arguments last to first.
    std::vector<VARIANT> args(Args.size());
    bool made = true;
    for (size_t i = 0; i < Args.size(); ++i) {
        // Reversed order: Args {a, b} puts a in slot 1 and b in slot 0.
        VARIANT& v = args[Args.size() - 1 - i];
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(Args[i].data(), static_cast<UINT>(Args[i].size()));
        // A failed allocation does not stop the loop, so every slot is initialised and the cleanup
        // below can clear them all.
        if (!v.bstrVal)
            made = false;
    }
    HRESULT hr = E_OUTOFMEMORY;
    if (made) {
        DISPPARAMS params{};
        params.rgvarg = args.empty() ? nullptr : args.data();
        params.cArgs = static_cast<UINT>(args.size());
        // A call whose result is used, as scripting clients make it.
        hr = Object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                            &params, Result.Get(), nullptr, nullptr);
    }
    // Frees each string even when Invoke was never made.
    for (VARIANT& v : args)
        VariantClear(&v);
    return SUCCEEDED(hr);
}

bool CallForObject(IDispatch* Object, const wchar_t* Name, const std::vector<std::wstring>& Args,
                   TComPtr<IDispatch>& Out) {
    TVariant result;
    if (!CallByName(Object, Name, Args, result))
        return false;
    // A result that is not an object leaves Out empty and gives false.
    Out.Reset(result.TakeDispatch());
    return static_cast<bool>(Out);
}

} // namespace

bool SetSystemRestore(wchar_t Letter, bool Enable) {
    CLSID locatorClass{};
    if (FAILED(CLSIDFromProgID(L"WbemScripting.SWbemLocator", &locatorClass)))
        return false;
    TComPtr<IDispatch> locator;
    if (FAILED(CoCreateInstance(locatorClass, nullptr, CLSCTX_ALL, IID_IDispatch, locator.PutVoid())) ||
        !locator)
        return false;

    TComPtr<IDispatch> services;
    // An empty server name means the local machine.
    if (!CallForObject(locator.Get(), L"ConnectServer", {L"", L"Root\\Default"}, services))
        return false;
    TComPtr<IDispatch> systemRestore;
    if (!CallForObject(services.Get(), L"Get", {L"SystemRestore"}, systemRestore))
        return false;

    TVariant result;
    if (!CallByName(systemRestore.Get(), Enable ? L"Enable" : L"Disable", {std::wstring(1, Letter) + L":\\"},
                    result))
        return false;
    // Converts the reply in place to a 4-byte integer; a non-negative value counts as success.
    if (FAILED(VariantChangeType(result.Get(), result.Get(), 0, VT_I4)))
        return false;
    return result.Get()->lVal >= 0;
}
