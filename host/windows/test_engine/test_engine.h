// What the host's tests know of the test engine.
#pragma once

#include <windows.h>

// A top-level message the test engine's controller claims: it draws a frame (the first one, in
// the "hold_first_frame" mode) and has the window procedure return kTestEngineDrawResult.
inline constexpr UINT kTestEngineDrawMessage = WM_APP + 0x2e7;
inline constexpr LRESULT kTestEngineDrawResult = 0x2e7;
