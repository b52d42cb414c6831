/*
 * Turns the text given to the file builtins into full paths of existing items, and gives
 * destination directories their trailing backslash. Both go through ExpandPath and the Sjis
 * helpers, so backslash tests stay correct with multibyte names.
 */
#include "fileops/pathlist.h"

#include "panes/pathutils.h"
#include "platform/sjis.h"

std::vector<std::string> PathListFromText(std::string_view text, bool protectRecycleBin, TFileSystem& fs)
{
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Example: in "a\r\nb" the first line ends at 1 and CR LF is skipped, so start = 3; after
        // the last line start passes text.size() and the loop ends.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        if (line.empty()) continue;
        std::string full = ExpandPath(line);
        if (full.empty()) continue;
        // The size test keeps a drive root such as "C:\" whole and strips the backslash only from
        // longer paths.
        if (full.size() > 3 && SjisHasTrailingBackslash(full)) full = SjisExcludeTrailingBackslash(full);
        DWORD attr = 0;
        // A nonzero result means the item cannot be found or read, so it is dropped.
        if (fs.Attributes(full, attr) != 0) continue;
        if (protectRecycleBin && IsRecycleBinPath(full)) continue;
        list.push_back(std::move(full));
    }
    return list;
}

std::string DestinationDir(std::string_view path)
{
    const std::string full = ExpandPath(path);
    // When expansion fails, the raw path is used as given.
    return SjisIncludeTrailingBackslash(full.empty() ? std::string(path) : full);
}
