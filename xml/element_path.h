// The element paths that FindElement accepts: plain names, with an optional
// predicate and further steps, and the absolute and anywhere forms.
#pragma once

enum class ElementPathKind {
    Empty,      // null or "": the next element, whatever its name
    Relative,   // "a", "a[2]", "a/b", "a/@x": searched by its first name
    Absolute,   // "/a/b": accepted but never found
    Anywhere,   // "//a": accepted but never found
    Invalid,    // not a path: never found
};

// Checks `path` against the path grammar:
//   path      = "" | step *("/" step) ["/" "@" name] | "/" (the same) | "//" step
//   step      = name [predicate]
//   predicate = "[" (number | "@" name ["=" value] | name) "]"
//   value     = "'" any "'" | '"' any '"' | bytes up to "]"
// A name is one or more characters other than NUL, space, "/", "=", "[", "]";
// names and values are read in whole characters of the ANSI code page.
ElementPathKind ClassifyElementPath(const char* path);

// Where a name stops in a path, and where an element name must end in it.
inline bool IsPathNameDelimiter(char c) {
    return c == '\0' || c == ' ' || c == '/' || c == '=' || c == '[' || c == ']';
}
