// A document's flags word in three groups: the options its owner sets, the
// file mode it is in, and the byte-order mark of the file it was read from.
// The last two are the file reader's (encoding/file_flags.h); the stored
// values of all three never change.
#pragma once

#include <cstdint>

#include "encoding/file_flags.h"

using DocumentFlags = FileFlags;

// Options.
constexpr DocumentFlags IgnoreNameCase = 0x08;      // names compare with ASCII letters folded
constexpr DocumentFlags TrimWhitespace = 0x100;     // element text loses leading/trailing whitespace
constexpr DocumentFlags CollapseWhitespace = 0x200; // ...and inner runs become one space
constexpr DocumentFlags OptionMask = IgnoreNameCase | TrimWhitespace | CollapseWhitespace;

static_assert((OptionMask & (FileModeMask | FileAppend | ByteOrderMarkMask)) == 0, "the groups share no bit");
