/*
 * Turns the helper's arguments into exit flags and passes them on to the shutdown system, doing
 * nothing when the arguments are not understood.
 */
#include "shutdown-helper/sb95.h"

std::optional<unsigned> Sb95ExitFlags(const std::vector<std::string>& arguments)
{
    // No arguments, more than two, or an empty first argument all mean no request.
    if (arguments.empty() || arguments.size() > 2 || arguments[0].empty())
        return std::nullopt;
    unsigned flags;
    switch (arguments[0][0]) {
    case 'L': flags = EWX_LOGOFF; break;
    case 'S': flags = EWX_SHUTDOWN; break;
    case 'R': flags = EWX_REBOOT; break;
    case 'P': flags = EWX_SHUTDOWN | EWX_POWEROFF; break;
    default: return std::nullopt;
    }
    // Only the first character of the first argument counts, so {"Reboot", "F"} gives EWX_REBOOT |
    // EWX_FORCE. Any second argument other than "F" is ignored.
    if (arguments.size() == 2 && arguments[1] == "F")
        flags |= EWX_FORCE;
    return flags;
}

void RunSb95(const std::vector<std::string>& arguments, TShutdownSystem& system)
{
    if (const std::optional<unsigned> flags = Sb95ExitFlags(arguments))
        system.RequestExit(*flags);
}
