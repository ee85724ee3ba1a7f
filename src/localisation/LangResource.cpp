// Windows side of the language store: the embedded language file, the user's default
// language and the process-wide store.
#include "LangClass.h"

#include <windows.h>

#include <exception>
#include <mutex>

namespace {

// An RCDATA resource's bytes where the loader put them: they stay for the life of the process,
// so the store reads them in place. Empty when the program carries no such resource.
std::string_view RcDataView(const wchar_t* Name) {
    // Resource handles belong to the module and are never freed, so no owner is needed here.
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, Name, MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!info)
        return {};
    const HGLOBAL data = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return {};
    return std::string_view(static_cast<const char*>(bytes), size);
}

std::string_view LanguagesResourceView() {
    const HMODULE module = GetModuleHandleW(nullptr);
    if (!FindResourceW(module, L"LANGUAGES", MAKEINTRESOURCEW(10)))
        throw ELanguageError(L"Resource LANGUAGES not found");
    const std::string_view bytes = RcDataView(L"LANGUAGES");
    if (!bytes.data())
        throw ELanguageError(L"Resource LANGUAGES cannot be read");
    return bytes;
}

// The index of the sections, made by the build beside the language file; a program without
// it reads the whole file instead.
std::string_view LanguageIndexView() {
    return RcDataView(L"LANGUAGEINDEX");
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
        instance.SetResourceView(&LanguagesResourceView, &LanguageIndexView);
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
