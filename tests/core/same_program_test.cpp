// Which paths a hide rule takes for its program's: as Windows compares paths,
// and across the version folders updates move programs into.
#include "trayicons/model/same_program.h"

#include <gtest/gtest.h>

namespace {

// A pair of paths and whether they count as one program's, in either order; `why` names the row
// when it fails.
struct Case {
    const char* why;
    const char* a;
    const char* b;
    bool same;
};

// Short forms are matched by their stem: PROGRA~1 fits "Program Files" and also "Prograph", since
// both begin with PROGRA, but not "Projects". The number after the tilde is not compared, so
// PROGRA~2 fits as well. Spaces drop out of the long name, which lets LONGNA~1.EXE stand for "Long
// Name App.exe", while the extension has to agree.
TEST(SameProgram, PathsAndTheirForms) {
    // Folders may differ in their version only when the word before it is the same: app-1.0.9 goes
    // with app-1.0.10, but app-1.0 not with apx-1.0 or plain app. Just one folder of the path may
    // differ this way, at whatever depth, and the file name may not, so "1.0" and "2.0" as last
    // parts are two programs.
    const Case cases[] = {
        {"itself", "C:\\Apps\\App.exe", "C:\\Apps\\App.exe", true},
        {"letter case", "C:\\Apps\\App.exe", "c:\\APPS\\app.EXE", true},
        {"either separator, doubled", "C:\\Apps\\App.exe", "C:/Apps//App.exe", true},
        {"another file", "C:\\Apps\\App.exe", "C:\\Apps\\Other.exe", false},
        {"another folder", "C:\\Apps\\App.exe", "C:\\Tools\\App.exe", false},
        {"a folder more", "C:\\Apps\\App.exe", "C:\\Apps\\x\\App.exe", false},
        {"another drive", "C:\\Apps\\App.exe", "D:\\Apps\\App.exe", false},
        {"short folder", "C:\\PROGRA~1\\App\\App.exe", "C:\\Program Files\\App\\App.exe", true},
        {"short folder, other number", "C:\\PROGRA~2\\App\\App.exe", "C:\\Program Files\\App\\App.exe", true},
        {"short file name", "C:\\Apps\\LONGNA~1.EXE", "C:\\Apps\\Long Name App.exe", true},
        {"short form of another name", "C:\\PROGRA~1\\App\\App.exe", "C:\\Prograph\\App\\App.exe", true},
        {"short form whose stem differs", "C:\\PROGRA~1\\App\\App.exe", "C:\\Projects\\App\\App.exe", false},
        {"short file name, other extension", "C:\\Apps\\LONGNA~1.EXE", "C:\\Apps\\Long Name App.dll", false},
        {"a tilde that is no short form", "C:\\a~b\\App.exe", "C:\\a~bc\\App.exe", false},
        {"an update's version folder", "C:\\Users\\u\\AppData\\Local\\app\\app-1.0.9\\App.exe",
         "C:\\Users\\u\\AppData\\Local\\app\\app-1.0.10\\App.exe", true},
        {"version with v", "C:\\Tool\\v2.3\\tool.exe", "C:\\Tool\\v3\\tool.exe", true},
        {"version without a word", "C:\\Tool\\1.0\\tool.exe", "C:\\Tool\\2.0.1\\tool.exe", true},
        {"digits after an underscore are no version", "C:\\Java\\jre1.8.0_1\\bin\\java.exe",
         "C:\\Java\\jre1.8.0_2\\bin\\java.exe", false},
        {"version folder not the last but one", "C:\\Apps\\app-1.0\\bin\\App.exe", "C:\\Apps\\app-1.1\\bin\\App.exe", true},
        {"version folder and short form at once", "C:\\PROGRA~1\\app-1.0\\App.exe",
         "C:\\Program Files\\app-2.0\\App.exe", true},
        {"two version folders differ", "C:\\1.0\\app-1.0\\App.exe", "C:\\2.0\\app-2.0\\App.exe", false},
        {"same version folder, another file", "C:\\Apps\\app-1.0\\x.exe", "C:\\Apps\\app-1.0\\y.exe", false},
        {"new version, another file", "C:\\Apps\\app-1.0\\x.exe", "C:\\Apps\\app-1.1\\y.exe", false},
        {"another word before the version", "C:\\Apps\\app-1.0\\App.exe", "C:\\Apps\\apx-1.0\\App.exe", false},
        {"a version against a name", "C:\\Apps\\1.0\\App.exe", "C:\\Apps\\1.0.bak\\App.exe", false},
        {"a name that ends in digits only one side", "C:\\Apps\\app-1.0\\App.exe", "C:\\Apps\\app\\App.exe", false},
        {"a word with digits is a name", "C:\\Apps\\x64-1.0\\App.exe", "C:\\Apps\\x64-2.0\\App.exe", false},
        {"file names that look like versions", "C:\\Apps\\1.0", "C:\\Apps\\2.0", false},
        {"empty", "", "", false},
    };
    for (const Case& c : cases) {
        // Two empty paths are equal as strings and still give false: without a path there is no
        // program to match.
        EXPECT_EQ(SameProgram(c.a, c.b), c.same) << c.why << ": " << c.a << " / " << c.b;
        // The table writes its short forms in `a` only, so this call covers them on the other
        // side.
        EXPECT_EQ(SameProgram(c.b, c.a), c.same) << c.why << " (turned round)";
    }
}

}  // namespace
