// "The program ends": a routine that ends the program asks here and then returns at once.
// In the program the event loop is told to quit; a test installs an observer instead.
#pragma once

#include <functional>

namespace ui
{

void endProgram(int code = 0);
// True once endProgram was called (until resetExit).
bool programEnding();
int exitCode();
// Replaces what endProgram does after recording (nullptr restores quitting the event loop).
void setExitHandler(std::function<void(int)> handler);
void resetExit();

} // namespace ui
