/*
 * Turns Windows error codes into exceptions and text: RaiseLastOSError throws with the last
 * error's code, SysErrorMessage fetches the system's message for a code, and SystemReason joins
 * that message with the code.
 */
#include "Errors.h"

#include <windows.h>

void RaiseLastOSError(const std::string& prefix)
{
    const DWORD code = GetLastError();
    throw EOSError(prefix + std::to_string(code), code);
}

std::string SysErrorMessage(unsigned long code)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length && text ? std::string(text, length) : std::string();
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' ')) result.pop_back();
    return result;
}

std::string SystemReason(unsigned long code)
{
    const std::string text = SysErrorMessage(code);
    // For code 5 this gives "<message> (5)", or just "(5)" when the system has no text for it.
    return text.empty() ? "(" + std::to_string(code) + ")" : text + " (" + std::to_string(code) + ")";
}
