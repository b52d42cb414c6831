#pragma once
// The main window's archive services: panes read archives through the
// archiver libraries (ZIP archives through the program's own reader when
// no library lists them), a file a pane enters is recognised as an archive
// by its first bytes, the run's libraries are unloaded at its end, and the
// Info-ZIP commands get their password, overwrite and progress windows.

#include <windows.h>

#include <string>

#include "panes/dirreader.h"

class TPaneDirectory;

class TArchivePart : public TArchiveSource {
public:
    // owner: what the libraries' own windows are owned by.
    explicit TArchivePart(HWND owner);
    ~TArchivePart() override;
    TArchivePart(const TArchivePart&) = delete;
    TArchivePart& operator=(const TArchivePart&) = delete;

    void ReadArchive(const std::string& archivePath, int arcType, TUBoxArcList& tree,
                     std::string& typeName) override;
    // The pane's archive type of a file entered like a folder; 0 for none.
    static int ArchiveTypeOf(const std::string& path);
    // Whether an archive of the type can be read again (its library loads,
    // or ZIP, which the program reads itself).
    static bool LibraryReady(int arcType);
    // A pane showing an archive got the focus: the process's current
    // directory becomes the archive's folder, and an archive on a medium
    // that may have changed, or whose reading failed, is read again.
    static void PaneFocused(TPaneDirectory& directory);
    // library: 0 UNLHA32 ... 14 UnIso32.
    static void UnloadLibrary(int library);

private:
    HWND owner_;
};
