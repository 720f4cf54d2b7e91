// Records and state files for the loader's tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "trayicons/model/tray_icon_state.h"

namespace statefiles {

// StateFile puts this line first. It names GB2312, so bytes above 0x7F in a sample's records stand
// for code page 936 text, not UTF-8.
inline const char* const Head = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n";

// The defaults are the values RecordText writes for hIcon, uID and uCallbackMessage, so a record
// built here can be compared with one loaded from that text.
inline TrayIconState Record(const std::string& path, const std::string& tips, int32_t show, uint32_t hWnd,
                            uint32_t hIcon = 0x10, uint32_t uID = 1, uint32_t message = 0x400) {
    TrayIconState state;
    state.path = path;
    state.tips = tips;
    state.bShow = show;
    state.hWnd = hWnd;
    state.hIcon = hIcon;
    state.uID = uID;
    state.uCallbackMessage = message;
    return state;
}

// The arguments go in unescaped, so a test can plant a malformed number or flag; a path holding &
// or < must come already escaped.
inline std::string RecordText(const std::string& hWndText, const std::string& bShowText = "True",
                              const std::string& path = "C:\\a.exe") {
    return "  <TrayIconState>\r\n    <path>" + path + "</path>\r\n    <tips>tip</tips>\r\n    <bShow>" + bShowText +
           "</bShow>\r\n    <hWnd>" + hWndText +
           "</hWnd>\r\n    <hIcon>0x00000010</hIcon>\r\n    <uID>0x00000001</uID>\r\n"
           "    <uCallbackMessage>0x00000400</uCallbackMessage>\r\n  </TrayIconState>\r\n";
}

inline std::string StateFile(const std::string& records) {
    return std::string(Head) + "<TrayIconStates>\r\n" + records + "</TrayIconStates>\r\n";
}

// EXPECT rather than ASSERT, so one run shows every listed field that differs.
inline void ExpectSameRecord(const TrayIconState& actual, const TrayIconState& expected) {
    EXPECT_EQ(actual.path, expected.path);
    EXPECT_EQ(actual.tips, expected.tips);
    EXPECT_EQ(actual.bShow, expected.bShow);
    EXPECT_EQ(actual.hWnd, expected.hWnd);
    EXPECT_EQ(actual.hIcon, expected.hIcon);
    EXPECT_EQ(actual.uID, expected.uID);
    EXPECT_EQ(actual.uCallbackMessage, expected.uCallbackMessage);
}

// Binary mode keeps \r\n as two bytes under Windows. A file that cannot be opened gives an empty
// string, just as an empty file does.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
}

inline std::string Utf16Le(const std::string& ascii) {
    std::string out;
    // The braces make a two-character string; with parentheses the first argument would be a
    // count, 65 zero bytes for 'A'.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

}  // namespace statefiles
