// A break into an attached debugger.
#pragma once

// Stops in the debugger when one is attached; otherwise does nothing. Never
// ends the process.
void BreakIntoDebugger();

// Whether a debugger is tracing this process.
bool DebuggerAttached();
