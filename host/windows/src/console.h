// The console of the host program's standard output and error.
#pragma once

// Whether the program makes a console of its own: only when it could not attach to the console of
// the process that started it and a debugger is attached. Started from the desktop, no console
// window opens.
bool ShouldCreateConsole(bool attachedToParentConsole, bool debuggerAttached);

// Gives the process a new console and points the standard output and error at it. Does nothing
// when no console can be created.
void AttachOrCreateConsole();

// The start of the entry routine: attach to the parent's console, or make one under a debugger.
void PrepareConsole();
