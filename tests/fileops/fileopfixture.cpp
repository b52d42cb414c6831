/*
 * Plants file trees on disk and reads them back, and builds the rig that wires the engine to the
 * test doubles over a source and a destination folder. Walk is the one recursive reader behind
 * Snapshot, AllNames and HasTemporary. It lists a folder through the wide API, turns each name
 * into Shift-JIS, and fills whichever of its two outputs is given. Plant creates missing parent
 * folders from the top down before writing each file, and TEngineRig::Run always targets dst with
 * a trailing backslash.
 */
#include "fileopfixture.h"

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// Either output may be null. A folder that cannot be listed is skipped without error, so a missing
// folder reads as empty.
void Walk(const std::string& dir, const std::string& rel, TTree* tree, std::vector<std::string>* names)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(SjisToWide(dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring_view w = fd.cFileName;
        if (w == L"." || w == L"..") continue;
        const std::string name = WideToSjis(w);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder's name is recorded with its trailing backslash before its contents, so
            // AllNames lists "g\\" ahead of "g\\x.txt".
            if (names) names->push_back(rel + name + "\\");
            Walk(dir + "\\" + name, rel + name + "\\", tree, names);
        } else {
            if (names) names->push_back(rel + name);
            if (tree) (*tree)[rel + name] = ReadBytes(dir + "\\" + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

}  // namespace

TTree Snapshot(const std::string& dir)
{
    TTree tree;
    Walk(dir, "", &tree, nullptr);
    return tree;
}

std::vector<std::string> AllNames(const std::string& dir)
{
    std::vector<std::string> names;
    Walk(dir, "", nullptr, &names);
    return names;
}

void Plant(const std::string& dir, const TTree& tree)
{
    for (const auto& [rel, bytes] : tree) {
        const std::string path = dir + "\\" + rel;
        std::string parent = SjisExcludeTrailingBackslash(SjisExtractFilePath(path));
        std::vector<std::string> missing;
        // Climbs until it finds an existing ancestor, collecting the missing levels innermost
        // first. For "a\\b\\c.txt" under a fresh dir, it collects dir\a\b and then dir\a.
        while (!PathExists(parent)) {
            missing.push_back(parent);
            parent = SjisExcludeTrailingBackslash(SjisExtractFilePath(parent));
        }
        // Walking the list in reverse creates the outer folders first, since CreateDirectoryA
        // makes only one level at a time.
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) CreateDirectoryA(it->c_str(), nullptr);
        // An entry ending in a backslash only plants an empty folder.
        if (!rel.empty() && rel.back() == '\\') continue;
        WriteBytes(path, bytes);
    }
}

bool HasTemporary(const std::string& dir)
{
    for (const std::string& name : AllNames(dir)) {
        const std::string file = SjisExtractFileName(SjisExcludeTrailingBackslash(name));
        // The match is case-sensitive: the name must start with "$VK" and end with ".TMP".
        if (file.rfind("$VK", 0) == 0 && file.size() > 4 && file.substr(file.size() - 4) == ".TMP") return true;
    }
    return false;
}

// Members are initialised in declaration order, so temp already exists when src and dst are built
// from its path.
TEngineRig::TEngineRig()
{
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
}

TFileOpResult TEngineRig::Run(TFileOpMode mode, const std::vector<std::string>& list, TFileOpOpt opt)
{
    TFileOpEngine engine(fs, prompts, sink, shared, settings);
    return engine.Run(mode, list, dst + "\\", opt);
}
