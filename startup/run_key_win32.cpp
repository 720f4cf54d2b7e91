#include "startup/run_key.h"

#include "startup/run_value.h"

#include <windows.h>

#include <vector>

namespace {

// The key, opened for `access`; null with `error` set when it cannot be.
HKEY OpenRunKey(REGSAM access, LONG& error) {
    HKEY key = nullptr;
    error = RegOpenKeyExA(HKEY_CURRENT_USER, RunKeyPath, 0, access, &key);
    return error == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

bool ReadRunValue(std::string& text) {
    LONG error;
    HKEY key = OpenRunKey(KEY_QUERY_VALUE, error);
    if (!key) return false;
    DWORD type = 0;
    DWORD size = 0;
    bool found = RegQueryValueExA(key, RunValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                 (type == REG_SZ || type == REG_EXPAND_SZ);
    if (found) {
        // Room for a terminator the stored text may lack.
        std::vector<char> buffer(size + 1, '\0');
        found = RegQueryValueExA(key, RunValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                 &size) == ERROR_SUCCESS;
        if (found) text.assign(buffer.data());
    }
    RegCloseKey(key);
    return found;
}

unsigned WriteRunValue(const std::string& text) {
    HKEY key = nullptr;
    // The key exists on every Windows; made when a profile lacks it.
    LONG error = RegCreateKeyExA(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) return unsigned(error);
    error = RegSetValueExA(key, RunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD(text.size() + 1));
    RegCloseKey(key);
    return unsigned(error);
}

unsigned DeleteRunValue() {
    LONG error;
    HKEY key = OpenRunKey(KEY_SET_VALUE, error);
    if (!key) return error == ERROR_FILE_NOT_FOUND ? 0 : unsigned(error);
    error = RegDeleteValueA(key, RunValueName);
    RegCloseKey(key);
    return error == ERROR_FILE_NOT_FOUND ? 0 : unsigned(error);
}
