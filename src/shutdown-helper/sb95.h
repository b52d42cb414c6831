#pragma once
// The helper's command line: "L" log off, "S" shut down, "R" reboot, "P"
// shut down and power off (capital letters, first character of the first
// argument), optionally followed by exactly "F" to force.

#include <optional>
#include <string>
#include <vector>

#include "system/shutdownsystem.h"

// The exit flags asked for, or none when the arguments ask for nothing.
std::optional<unsigned> Sb95ExitFlags(const std::vector<std::string>& arguments);
// Performs the one request (if any) and reports nothing.
void RunSb95(const std::vector<std::string>& arguments, TShutdownSystem& system);
