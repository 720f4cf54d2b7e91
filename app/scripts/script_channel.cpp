/*
 * Tells the three request kinds apart from other WM_COPYDATA numbers, and converts text between
 * UTF-16 and the UTF-8 the channel carries. Both conversions measure first, then fill a string of
 * exactly that size.
 */
#include "app/scripts/script_channel.h"

bool IsScriptRequestKind(ULONG_PTR kind) {
    return kind == ULONG_PTR(ScriptRequestKind::List) || kind == ULONG_PTR(ScriptRequestKind::Hide) ||
           kind == ULONG_PTR(ScriptRequestKind::Show);
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    // Empty text or a failed measurement gives an empty string, and the second call is skipped.
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

std::wstring FromUtf8(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], size);
    return wide;
}
