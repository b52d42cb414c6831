#pragma once
// A temporary folder with a source and a destination folder, the engine
// wired to the test doubles, and snapshots of what lies on disk.

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fileopdoubles.h"
#include "fileops/fileopengine.h"
#include "support/testsupport.h"

// Relative path -> contents of every file under a folder.
using TTree = std::map<std::string, std::string>;
TTree Snapshot(const std::string& dir);
// Writes the files (folders made as needed) under dir.
void Plant(const std::string& dir, const TTree& tree);
// Every relative path under dir (folders end with "\").
std::vector<std::string> AllNames(const std::string& dir);
// True when a temporary copy ("$VK*.TMP") lies anywhere under dir.
bool HasTemporary(const std::string& dir);

struct TEngineRig {
    TTempDir temp;
    std::string src = temp.Path() + "\\src";
    std::string dst = temp.Path() + "\\dst";
    TFaultFileSystem fs;
    TScriptedPrompts prompts;
    TRecordingSink sink;
    TFileOpShared shared;
    TFileOpSettings settings;

    TEngineRig();
    TFileOpResult Run(TFileOpMode mode, const std::vector<std::string>& list, TFileOpOpt opt = {});
    std::string S(const std::string& rel) const { return src + "\\" + rel; }
    std::string D(const std::string& rel) const { return dst + "\\" + rel; }
};
