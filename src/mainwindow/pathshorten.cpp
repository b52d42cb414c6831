#include "mainwindow/pathshorten.h"

#include "platform/sjis.h"

namespace {

// The first byte after the first separator of s, npos when there is none.
std::size_t AfterFirstSeparator(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); i += SjisCharLength(s, i))
        if (s[i] == '\\') return i + 1;
    return std::string_view::npos;
}

// "\a\b\" becomes "\...\b\", "\...\b\" becomes "\...\".
void CutFirstDirectory(std::string& dir)
{
    std::string_view s = dir;
    const bool root = !s.empty() && s[0] == '\\';
    if (root) s.remove_prefix(1);
    if (s.substr(0, 4) == "...\\") s.remove_prefix(4);
    const std::size_t next = AfterFirstSeparator(s);
    std::string cut = next == std::string_view::npos ? std::string() : "...\\" + std::string(s.substr(next));
    dir = root ? "\\" + cut : cut;
}

// "C:" or, for a UNC path, "\\server\share".
std::string DrivePart(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    if (path.substr(0, 2) != "\\\\") return {};
    std::size_t at = 2;
    for (int separators = 0; at < path.size(); at += SjisCharLength(path, at))
        if (path[at] == '\\' && ++separators == 2) break;
    return std::string(path.substr(0, at));
}

}  // namespace

std::string ShortenPath(std::string_view path, int maxWidth, const TTextWidth& width)
{
    std::string result(path);
    std::string drive = DrivePart(path);
    const std::string name = SjisExtractFileName(path.substr(drive.size()));
    // A root has no last component to keep: it is shown as it is.
    if (name.empty()) return result;
    std::string dir(path.substr(drive.size(), path.size() - drive.size() - name.size()));
    while ((!dir.empty() || !drive.empty()) && width(result) > maxWidth) {
        if (dir == "\\...\\") {
            drive.clear();
            dir = "...\\";
        } else if (dir.empty() || dir == "\\") {
            // A name in the root: nothing is left to cut but the drive.
            drive.clear();
            dir.clear();
        } else {
            CutFirstDirectory(dir);
        }
        result = drive + dir + name;
    }
    return result;
}
