// Resource identifiers of demo_icons.exe, shared by its resource script and code.
#pragma once

#define IDI_DEMO_ICONS 1
