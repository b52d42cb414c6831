/*
 * Resolves a typed path against the directory shown inside an archive, component by component. "."
 * is skipped and ".." pops the inner path; once the inner path is empty, a further ".." leaves the
 * archive, and the components after it count from the archive's folder. Absolute and drive-list
 * paths pass through unchanged.
 */
#include "panes/archivenav.h"

#include <vector>

#include "panes/pathutils.h"
#include "panes/uboxarclist.h"
#include "platform/sjis.h"

namespace {

bool IsAbsolute(std::string_view path)
{
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) || (path.size() >= 2 && path[1] == ':');
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string r;
    for (const std::string& p : parts) r += (r.empty() ? "" : "\\") + p;
    return r;
}

}  // namespace

TArchiveStep ArchiveChangeDirTarget(std::string_view archivePath, std::string_view innerPath,
                                    std::string_view path)
{
    TArchiveStep step;
    if (IsAbsolute(path) || IsDriveListPath(path)) {
        step.outsidePath = std::string(path);
        return step;
    }
    std::vector<std::string> inside = ArchivePathComponents(innerPath);
    // Counted from the archive's folder once ".." climbs out of the archive.
    std::vector<std::string> outside;
    bool out = false;
    for (const std::string& c : ArchivePathComponents(path)) {
        if (c == ".") continue;
        std::vector<std::string>& at = out ? outside : inside;
        if (c == "..") {
            // Example: inner "a" with path "..\..\x" pops "a", leaves the archive, and gives the
            // folder plus "x". Outside the archive, a ".." on an empty list or after another ".."
            // is kept.
            if (!at.empty() && !(out && at.back() == "..")) at.pop_back();
            else if (out) at.push_back(c);
            else out = true;
            continue;
        }
        at.push_back(c);
    }
    if (!out) {
        step.inside = true;
        step.innerPath = Joined(inside);
        return step;
    }
    const std::string folder = SjisExtractFilePath(archivePath);
    const std::string rest = Joined(outside);
    step.outsidePath = rest.empty() ? SjisExcludeTrailingBackslash(folder) : folder + rest;
    // "C:" alone names the drive's current directory, not its root.
    if (step.outsidePath.size() == 2 && step.outsidePath[1] == ':') step.outsidePath += '\\';
    return step;
}
