// Applications started once, after the disks are up: one complete command
// line per entry, %NAME% references allowed, launched in list order.
#pragma once

#include <string>
#include <vector>

class TAutoStartingApps {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::wstring& operator[](int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    void Add(std::wstring Entry) { FItems.push_back(std::move(Entry)); }
    void Clear() { FItems.clear(); }
    // The entries themselves, for the Applications dialog to edit.
    std::vector<std::wstring>& Items() { return FItems; }
    const std::vector<std::wstring>& Items() const { return FItems; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Starts every entry in order; an entry that cannot be started is skipped
    // silently. Waits up to 10 seconds for each started program to be idle.
    void LaunchAll() const;

private:
    std::vector<std::wstring> FItems;
};
