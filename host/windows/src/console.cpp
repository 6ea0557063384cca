/*
 * Tries the parent's console first and, only if that fails under a debugger, allocates a new one
 * and reopens standard output and error on it.
 */
#include "console.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

#include "nuvarel_engine_api.h"

bool ShouldCreateConsole(bool attachedToParentConsole, bool debuggerAttached) {
  return !attachedToParentConsole && debuggerAttached;
}

void AttachOrCreateConsole() {
  if (!AllocConsole()) {
    return;
  }
  if (freopen("CONOUT$", "w", stdout) == nullptr) {
    _dup2(_fileno(stdout), 1);
  }
  if (freopen("CONOUT$", "w", stderr) == nullptr) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio();
  // Comes last, since the engine's streams must follow the handles as reopened above.
  nuvarel_engine_resync_output_streams();
}

void PrepareConsole() {
  const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
  if (ShouldCreateConsole(attached, IsDebuggerPresent() != FALSE)) {
    AttachOrCreateConsole();
  }
}
