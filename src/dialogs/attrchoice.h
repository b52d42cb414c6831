#pragma once
// The attribute and timestamp dialog without windows: what it shows for
// the marked entries, what the volume's file system lets the user edit,
// and the choice it hands to the file operation engine.

#include <string>
#include <vector>

#include "fileops/fileopopt.h"
#include "panes/fileinfo.h"

// Which times a file system keeps, and how finely.
enum class TAttrFileSystem { Ntfs, Fat, Other };
TAttrFileSystem AttrFileSystemOf(const std::string& name);  // "NTFS"; "VFAT", "FAT32"; the rest

enum TAttrTime { atCreation = 0, atAccess = 1, atWrite = 2 };

struct TAttrTimeEnable {
    bool check = false, date = false, time = false, msec = false;
};

struct TAttrEnables {
    TAttrTimeEnable times[3];
    bool subDirs = false;
};

// Directory times cannot be set before Windows NT: with a directory among
// the entries there, every time control is disabled.
TAttrEnables AttrEnablesOf(TAttrFileSystem fs, bool anyDirectory, bool windowsNT);

// What the controls hold: texts of the edits, states of the boxes.
struct TAttrFields {
    bool readOnly = false, hidden = false, system = false, archive = false;
    bool changeAttr = true;
    struct TTime {
        bool change = false;
        std::string date, time, msec;
    } times[3];
    bool subDirs = false;
};

// The controls as the dialog opens: the first entry's attributes and times
// ("yyyy/mm/dd", "hh:nn:ss", three-digit milliseconds); what the file
// system does not keep shows dashes.
TAttrFields InitialAttrFields(const TFileInfo& first, TAttrFileSystem fs);

// "DIR : name" / "FILE : name" for one entry, else which kinds are marked.
std::string AttrTargetLine(const std::vector<const TFileInfo*>& entries);
// "ReadOnly Hidden System Archive", those set.
std::string AttrCurrentLine(const TFileInfo& first);
// "yyyy/mm/dd hh:nn:ss.zzz", or dashes when absent.
std::string AttrTimeLine(TDateTime t);

// The engine's choice after OK. A time whose edits cannot be read is left
// as each entry has it (0), never the first entry's time for all of them.
TAttrDateOpt AttrChoiceOf(const TAttrFields& fields, TAttrFileSystem fs, const TAttrEnables& enables);
