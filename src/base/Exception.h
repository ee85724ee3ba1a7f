// Base of every exception the program raises: a UTF-16 message and nothing else.
// Portable: no Windows header, so portable modules can derive from it.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::wstring message) : FMessage(std::move(message)) {}
    const std::wstring& Message() const noexcept { return FMessage; }
    // For code that only speaks std::exception; the UTF-16 text is the real one.
    const char* what() const noexcept override { return "Norvaxa exception"; }

private:
    std::wstring FMessage;
};
