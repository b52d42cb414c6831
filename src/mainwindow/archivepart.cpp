/*
 * Reads archives into a pane's tree through the archiver libraries, recognises archive files by
 * signature, probes and unloads libraries, and refreshes an archive pane when it gets the focus.
 * The constructor gives the Info-ZIP commands the windows they prompt with, and the destructor
 * clears that pointer again, so the two calls bracket the object's lifetime.
 */
#include "mainwindow/archivepart.h"

#include <stdexcept>

#include "archives/arclibrary.h"
#include "archives/arclister.h"
#include "archives/unzipcmds.h"
#include "archives/unzipforms.h"
#include "panes/panedirectory.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"

TArchivePart::TArchivePart(HWND owner) : owner_(owner)
{
    UnzipCommands().SetPrompts(&UnzipWindows());
}

TArchivePart::~TArchivePart()
{
    UnzipCommands().SetPrompts(nullptr);
}

void TArchivePart::ReadArchive(const std::string& archivePath, int arcType, TUBoxArcList& tree,
                               std::string& typeName)
{
    TArcReadOptions options;
    options.owner = owner_;
    // The hourglass while the archive is read, also when that fails.
    const HCURSOR old = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
    TArcReadResult r;
    try {
        r = ReadArchiveTree(ArcLibraries(), arcType, archivePath, tree, options);
    } catch (...) {
        SetCursor(old);
        throw;
    }
    SetCursor(old);
    // A failed read throws the library's message, or a generic one naming the path when the
    // message is empty; typeName is set only on success.
    if (r.status != TArcReadStatus::Ok)
        throw std::runtime_error(r.message.empty() ? archivePath + " を開けません" : r.message);
    typeName = r.typeName;
}

int TArchivePart::ArchiveTypeOf(const std::string& path)
{
    return ArchiveTypeBySignature(path);
}

bool TArchivePart::LibraryReady(int arcType)
{
    TArcLibId id;
    if (!ArcTypeLibrary(arcType, id)) return false;
    // ZIP needs no library load, but its type must still map to a library id.
    if (arcType == arc_type::kZip) return true;
    TArcLibrary& lib = ArcLibraries().Get(id);
    if (lib.Loaded()) return true;
    // Reading loads it again for as long as it needs it.
    if (!lib.TryEnsureLoaded()) return false;
    // Unloading right after a successful probe leaves the library as unloaded as it was found.
    lib.Unload();
    return true;
}

void TArchivePart::UnloadLibrary(int library)
{
    // The library set numbers its entries one higher than this parameter, so 0 here is entry 1
    // there.
    ArcLibraries().Unload(library + 1);
}

void TArchivePart::PaneFocused(TPaneDirectory& directory)
{
    TPaneState& pane = directory.Pane();
    // Type 0 means the pane shows no archive.
    if (pane.ArcType() == 0 || pane.PanePath().empty()) return;
    TCriticalErrorsOff quiet;
    SetCurrentDirectoryA(SjisExtractFilePath(pane.PanePath()).c_str());
    // A pane whose listing did not complete, or whose archive sits on removable, remote or CD
    // media, is read again.
    if (pane.PaneStatus() != kPaneListed || IsRemovableRemoteOrCD(pane.PanePath())) directory.Reload();
}
