// Windows side of the language store: the embedded language file, the user's default
// language and the process-wide store.
#include "LangClass.h"

#include <windows.h>

#include <exception>
#include <mutex>

namespace {

// The resource's bytes where the loader put them: they stay for the life of the process, so the
// store reads them in place.
std::string_view LanguagesResourceView() {
    // Resource handles belong to the module and are never freed, so no owner is needed here.
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, L"LANGUAGES", MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!info)
        throw ELanguageError(L"Resource LANGUAGES not found");
    const HGLOBAL data = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        throw ELanguageError(L"Resource LANGUAGES cannot be read");
    return std::string_view(static_cast<const char*>(bytes), size);
}

} // namespace

std::string ReadLanguagesResource() {
    return std::string(LanguagesResourceView());
}

std::wstring DefaultLanguageName() {
    return DefaultLanguageNameFor(LANGIDFROMLCID(GetThreadLocale()));
}

TLanguage& Lang() {
    static TLanguage instance;
    static std::once_flag loaded;
    // Only the first caller hears of a missing embedded file; afterwards the empty store
    // answers every text in English instead of failing each lookup again.
    std::exception_ptr failure;
    std::call_once(loaded, [&] {
        instance.SetResourceView(&LanguagesResourceView);
        // Windows lays out the windows it makes for us (message boxes, file dialogs) by the
        // process's default; our own forms read it when they are created.
        instance.SetOnDirectionChange(
            [](bool RightToLeft) { SetProcessDefaultLayout(RightToLeft ? LAYOUT_RTL : 0); });
        try {
            instance.LoadFromResource();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return instance;
}
