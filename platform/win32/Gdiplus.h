// The GDI+ flat interface, as the Windows build uses it.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

namespace platform::gdiplus {
using namespace Gdiplus;
using namespace Gdiplus::DllExports;
} // namespace platform::gdiplus
