// Ending the program.
#pragma once

// Closes the window and ends the program at once with exit code 0.
[[noreturn]] void ProgramEnd();
