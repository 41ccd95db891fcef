// The client operations that connect the plug-in object to the script host.
#pragma once

#include "host/TVeSTCallbacks.h"

// The table the entry point hands to the plug-in object: every operation filled but the two
// key entries, which stay empty.
TVeSTCallbacks clientOperations() noexcept;
