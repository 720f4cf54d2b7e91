#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The tests run once per ANSI code page, chosen by the locale they are started
// with; this makes sure the choice took effect.
TEST(AnsiCodePage, FollowsTheLocaleTheTestsRunUnder) {
    const char* locale = std::getenv("LC_ALL");
    if (!locale) GTEST_SKIP() << "LC_ALL is not set";
    const std::string name(locale);
    if (name.rfind("zh_CN", 0) == 0) {
        EXPECT_EQ(textsvc::AnsiCodePage(), 936u);
        EXPECT_TRUE(textsvc::IsLeadByte(0xD6));
    } else if (name.rfind("en_US", 0) == 0 || name == "C") {
        EXPECT_EQ(textsvc::AnsiCodePage(), 1252u);
        EXPECT_FALSE(textsvc::IsLeadByte(0xD6));
    }
}
