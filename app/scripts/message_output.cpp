#include "app/scripts/message_output.h"

#include "app/scripts/script_channel.h"
#include "platform/ui_application.h"
#include "platform/ui_text.h"

#include <algorithm>

namespace {

// A handle the program was given to write to: a console, a file or a pipe.
HANDLE Usable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR ? handle : nullptr;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
}

// A console takes UTF-16 as it is; a file or pipe gets UTF-8.
void Write(HANDLE handle, const std::wstring& text) {
    if (IsConsole(handle)) {
        DWORD written = 0;
        WriteConsoleW(handle, text.data(), DWORD(text.size()), &written, nullptr);
        return;
    }
    const std::string utf8 = Utf8(text);
    for (size_t at = 0; at < utf8.size();) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(utf8.size() - at, 1 << 20));
        if (!WriteFile(handle, utf8.data() + at, chunk, &written, nullptr) || written == 0) return;
        at += written;
    }
}

std::wstring WithLineEnd(const std::wstring& text) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0 ? text : text + L"\r\n";
}

void Box(const std::wstring& text, UINT icon) { ui::AppMessageBox(text, MB_OK | icon); }

}  // namespace

MessageOutput::MessageOutput() {
    out_ = Usable(STD_OUTPUT_HANDLE);
    error_ = Usable(STD_ERROR_HANDLE);
    // A character device that is no console of ours: the console of whoever
    // started us (TestQuillmere.com, a console program), which a window
    // program is not attached to, or the NUL device. Attached to the
    // parent's console, a console handle answers as one; when neither does,
    // it was the NUL device, written to as any file, and we detach again.
    auto foreign = [](HANDLE handle) { return handle && GetFileType(handle) == FILE_TYPE_CHAR && !IsConsole(handle); };
    if ((foreign(out_) || foreign(error_)) && AttachConsole(ATTACH_PARENT_PROCESS) &&
        !(out_ && IsConsole(out_)) && !(error_ && IsConsole(error_)))
        FreeConsole();
}

void MessageOutput::Result(const std::wstring& text) const {
    if (HANDLE handle = out_ ? out_ : error_) Write(handle, text);
    else Box(text, MB_ICONINFORMATION);
}

void MessageOutput::Problem(const std::wstring& text, UINT boxIcon) const {
    if (HANDLE handle = error_ ? error_ : out_) Write(handle, WithLineEnd(text));
    else Box(text, boxIcon);
}

std::wstring LoadText(UINT id) { return ui::Text(id); }

std::wstring WithValue(std::wstring text, const std::wstring& value) {
    for (size_t at = 0; (at = text.find(L"%1", at)) != std::wstring::npos; at += value.size())
        text.replace(at, 2, value);
    return text;
}

std::wstring FromAnsi(const std::string& text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], size);
    return wide;
}
