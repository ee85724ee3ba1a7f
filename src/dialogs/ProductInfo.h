// The product's name as shown to the user and the maker's web addresses,
// kept in one place.
#pragma once

inline constexpr const wchar_t* ProductTitle = L"Norvaxa RAM Disk";
inline constexpr const wchar_t* HomePageAddress = L"https://www.norvaxa.com/";
inline constexpr const wchar_t* SupportPageAddress = L"https://www.norvaxa.com/support/";
inline constexpr const wchar_t* UserManualAddress = L"https://www.norvaxa.com/manual/";
// The version check: the file holding the latest version number, and the page offered when it differs.
inline constexpr const wchar_t* VersionFileAddress = L"https://www.norvaxa.com/version.txt";
inline constexpr const wchar_t* ProductPageAddress = L"https://www.norvaxa.com/";
