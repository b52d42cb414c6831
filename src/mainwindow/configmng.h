#pragma once
// VELK's settings: every key of the settings file with its default, the
// settings file and key-assign file in use, and the command line's
// overrides.

#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/startopt.h"
#include "panes/custdata.h"

class TMemIniFile;

// What finding the files needs to know of the process.
struct TStartEnv {
    std::string ProgramDir;  // with a trailing backslash
    std::string UserName;    // the logged-on user; empty when it cannot be read
};

// The process's own: the program file's folder and the user name.
TStartEnv CurrentStartEnv();

// The settings file: /INI when that file exists, else the program folder's
// VELK.INI, or the per-user file its [STARTUP] INI names (with $USER
// replaced) when that one exists.
std::string FindSettingsFile(const TStartOpt& opt, const TStartEnv& env);
// KEYDEFINEFILE's value made a full path (see the key-assign rules).
std::string ResolveKeyFile(const std::string& value, const std::string& programDir);

class TConfigMng {
public:
    explicit TConfigMng(const TStartOpt& opt, TStartEnv env = CurrentStartEnv());
    // Reads the settings file found for the options; a missing file gives
    // the defaults.
    void Load();
    // Reads the settings from an INI object (the command line still applies).
    void LoadFrom(const TMemIniFile& ini);

    // DEFAULTDIR1 for 1, DEFAULTDIR2 for 2.
    const std::string& DefaultDir(int n) const { return n == 2 ? DEFAULTDIR2 : DEFAULTDIR1; }
    const TStartOpt& StartOpt() const { return opt_; }
    const std::string& IniFileName() const { return iniFile_; }

    TCustData Cust;  // handed to both panes

    bool GradientBar = false;
    bool SAMENAMECHECK = false, TOOLONGNAMECHECK = false, ATTRCHECK = false, DATECHANGECHECK = false;
    std::string FONTNAME = "ＭＳ ゴシック";
    std::int32_t FONTSIZE = 9;
    std::string INFOFONTNAME = "ＭＳ ゴシック";
    std::int32_t INFOFONTSIZE = 9;
    std::string DEFAULTDIR1, DEFAULTDIR2;
    std::int32_t DIRECTORYHIST = 30, EXECHIST = 20, REGEXPHIST = 20;
    bool DIVMODE = false;
    bool PROTECTDUSTBOX = true;
    std::int32_t CHECKSPAN = 1000;
    std::string CHECKREADYDRIVE;
    std::int32_t CHECKREADYSPAN = 5000;
    std::string KEYDEFINEFILE;
    std::int32_t LimitIconNum = 200, MinIconNum = 100;
    std::string NoIconDrive, NoExeIconDrive = "\\", NoIconCachingDrive;
    std::int32_t BUTTONCHAR = 0;
    std::int32_t STARTDIV = 1;
    bool NTFSLONGTIME = false, SINGLECOLUMN = false, SHOWFREESIZE = false, SHOWFILEINFO = true;
    bool AlwaysZIP32Loaded = true, MouseAsyncState = false, UseLCLICK = false, OneKeyMenu = false,
         IgnoreUniversalScroll = false;

    std::int32_t X = 120, Y = 120, W = 400, H = 300;  // [POSITION]

    std::string UseSPI, UsePackSPI;  // [GRAPHIC]
    bool AlwaysSPILoaded = true;

    std::int32_t NetCHECKSPAN = -1;       // [NETWORK]
    std::vector<std::string> NetCHECKSRV;  // sorted; server paths only
    bool Win98CheckContext = false;

    // Font sizes the window can use: below 1 point the default, above 72
    // points 72.
    static std::int32_t UsableFontSize(std::int32_t points);

private:
    TStartOpt opt_;
    TStartEnv env_;
    std::string iniFile_;
};

// Writes [POSITION] into the settings file: the file is read again as it is
// now and only those four keys change, so the user's edits made while VELK
// ran, comments and line order survive. False when it cannot be written.
bool WritePosition(const std::string& iniFile, int x, int y, int w, int h);
