/*
 * Works out which settings file the program runs with and loads its CONFIG, POSITION, GRAPHIC and
 * NETWORK values into TConfigMng, applying command-line options over them last. CurrentStartEnv
 * supplies the program folder and user name. FindSettingsFile chooses between an explicit file, a
 * per-user file named in VELK.INI's STARTUP section, and VELK.INI itself. A TConfigMng holds only
 * its key file default until Load runs. WritePosition later rewrites the window position in the
 * chosen file.
 */
#include "mainwindow/configmng.h"

#include <windows.h>

#include <algorithm>

#include "panes/pathutils.h"
#include "platform/inifile.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

TStartEnv CurrentStartEnv()
{
    TStartEnv env;
    char path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // GetModuleFileNameA returns the number of characters written, 0 on failure, so a failed call
    // yields an empty ProgramDir.
    env.ProgramDir = SjisExtractFilePath(std::string(path, n));
    char user[257] = {};
    DWORD size = sizeof user;
    // On failure UserName stays empty, which FindSettingsFile treats as having no per-user
    // settings.
    if (GetUserNameA(user, &size)) env.UserName = user;
    return env;
}

namespace {

// Every "$USER", in any case, replaced by the name.
std::string ReplaceUser(const std::string& text, const std::string& user)
{
    // Offsets are found in the upper-cased copy but copied from the original text, so the case
    // change must keep every byte at its offset. Example: "C:\$user\v.ini" with user "ann" gives
    // "C:\ann\v.ini".
    std::string upper = SjisUpperCase(text), out;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = SjisFind(upper, "$USER", from);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        out += user;
        // Skips the five bytes of "$USER".
        from = at + 5;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// A backslash, colon or slash anywhere marks the name as carrying a folder or drive.
bool HasDirectoryPart(const std::string& name) { return SjisLastDelimiter(name, "\\:/") != std::string::npos; }

std::string Expanded(const std::string& path)
{
    std::string full = ExpandPath(path);
    // When expansion gives nothing, the path is kept as written.
    return full.empty() ? path : full;
}

}  // namespace

std::string FindSettingsFile(const TStartOpt& opt, const TStartEnv& env)
{
    // An explicit settings file that does not exist is ignored without error.
    if (!opt.IniFile.empty() && FileExistsQuietly(opt.IniFile)) return opt.IniFile;
    std::string file = env.ProgramDir + "VELK.INI";
    // Without a usable user name (empty or over 256 characters), no per-user file is looked up.
    if (env.UserName.empty() || env.UserName.size() > 256) return file;
    std::string perUser = TMemIniFile(file).ReadString("STARTUP", "INI", "");
    if (perUser.empty()) return file;
    perUser = ReplaceUser(perUser, env.UserName);
    // A named per-user file that does not exist falls back to the program's VELK.INI.
    return FileExistsQuietly(perUser) ? perUser : file;
}

std::string ResolveKeyFile(const std::string& value, const std::string& programDir)
{
    // A bare name is taken from the program folder; a name with a folder part is expanded as
    // given.
    std::string file = HasDirectoryPart(value) ? Expanded(value) : programDir + value;
    if (!FileExistsQuietly(file)) {
        std::string beside = programDir + SjisExtractFileName(file);
        // A missing file is looked for by name in the program folder. Example: "D:\old\my.key"
        // missing while "C:\velk\my.key" exists gives the latter. If neither exists, the first
        // candidate is returned.
        if (FileExistsQuietly(beside)) file = beside;
    }
    return Expanded(file);
}

TConfigMng::TConfigMng(const TStartOpt& opt, TStartEnv env) : opt_(opt), env_(std::move(env))
{
    // Only a default until LoadFrom reads the setting.
    KEYDEFINEFILE = env_.ProgramDir + "VELK.KEY";
}

void TConfigMng::Load()
{
    iniFile_ = FindSettingsFile(opt_, env_);
    LoadFrom(TMemIniFile(iniFile_));
}

std::int32_t TConfigMng::UsableFontSize(std::int32_t points)
{
    if (points < 1) return 9;
    return std::min(points, 72);
}

void TConfigMng::LoadFrom(const TMemIniFile& ini)
{
    const char* s = "CONFIG";
    auto str = [&](const char* key, const std::string& def) { return ini.ReadString(s, key, def); };
    auto num = [&](const char* key, std::int32_t def) { return ini.ReadInteger(s, key, def); };
    auto flag = [&](const char* key, bool def) { return ini.ReadBool(s, key, def); };

    // A default-constructed TCustData provides the fallback values for the numeric and colour
    // keys.
    TCustData d;
    TCustData& c = Cust;
    c.VIEWITEMS = ParseViewItems(str("VIEWITEMS", "viLFNE,viSIZE,viLWDS,viLWTS"));
    c.LONGNAMELEN = num("LONGNAMELEN", d.LONGNAMELEN);
    c.FILENAMELEN = num("FILENAMELEN", d.FILENAMELEN);
    c.EXTLEN = num("EXTLEN", d.EXTLEN);
    c.KETA = num("KETA", d.KETA);
    c.COMPKETA = num("COMPKETA", d.COMPKETA);
    c.MARKCHAR = str("MARKCHAR", "*");
    // A key present but empty would otherwise leave no mark character.
    if (c.MARKCHAR.empty()) c.MARKCHAR = "*";
    c.CURRENTDIRSTR = str("CURRENTDIRSTR", ".");
    c.PARENTDIRSTR = str("PARENTDIRSTR", "..");

    struct TColorKey {
        const char* key;
        TColor TCustData::*field;
    };
    static const TColorKey colors[] = {
        {"SERVER", &TCustData::SERVER},
        {"SHARE", &TCustData::SHARE},
        {"ROOTDRIVE", &TCustData::ROOTDRIVE},
        {"FILECOLOR", &TCustData::FILECOLOR},
        {"DIRCOLOR", &TCustData::DIRCOLOR},
        {"COMPCOLOR", &TCustData::COMPCOLOR},
        {"READONLYCOLOR", &TCustData::READONLYCOLOR},
        {"HIDDENCOLOR", &TCustData::HIDDENCOLOR},
        {"SYSTEMCOLOR", &TCustData::SYSTEMCOLOR},
        {"ERRORCOLOR", &TCustData::ERRORCOLOR},
        {"SIZECOLOR", &TCustData::SIZECOLOR},
        {"COMPSIZECOLOR", &TCustData::COMPSIZECOLOR},
        {"LWCOLOR", &TCustData::LWCOLOR},
        {"ACCOLOR", &TCustData::ACCOLOR},
        {"CRCOLOR", &TCustData::CRCOLOR},
        {"ATTRCOLOR", &TCustData::ATTRCOLOR},
        {"MARKCHARCOLOR", &TCustData::MARKCHARCOLOR},
        {"BackSERVER", &TCustData::BackSERVER},
        {"BackSHARE", &TCustData::BackSHARE},
        {"BackROOTDRIVE", &TCustData::BackROOTDRIVE},
        {"BackFILECOLOR", &TCustData::BackFILECOLOR},
        {"BackDIRCOLOR", &TCustData::BackDIRCOLOR},
        {"BackCOMPCOLOR", &TCustData::BackCOMPCOLOR},
        {"BackREADONLYCOLOR", &TCustData::BackREADONLYCOLOR},
        {"BackHIDDENCOLOR", &TCustData::BackHIDDENCOLOR},
        {"BackSYSTEMCOLOR", &TCustData::BackSYSTEMCOLOR},
        {"BackERRORCOLOR", &TCustData::BackERRORCOLOR},
        {"BackSIZECOLOR", &TCustData::BackSIZECOLOR},
        {"BackCOMPSIZECOLOR", &TCustData::BackCOMPSIZECOLOR},
        {"BackLWCOLOR", &TCustData::BackLWCOLOR},
        {"BackACCOLOR", &TCustData::BackACCOLOR},
        {"BackCRCOLOR", &TCustData::BackCRCOLOR},
        {"BackATTRCOLOR", &TCustData::BackATTRCOLOR},
        {"BackMARKCHARCOLOR", &TCustData::BackMARKCHARCOLOR},
        {"WindowColor", &TCustData::WindowColor},
    };
    // Each colour key is read as an integer into its member through the member pointer, defaulting
    // to that member's value in d.
    for (const TColorKey& k : colors) c.*k.field = num(k.key, d.*k.field);
    c.ReverseColor = flag("ReverseColor", false);
    c.UseUnderLine = flag("UseUnderLine", false);
    c.SORTSETS = ParseSortSet(str("SORTSETS", "ATTR_S+,ATTR_D+,NAME+,EXT+,ROOTDRIVE+,SERVER+,SHARE+,NONE+"));
    c.SHOWCURRENTDIR = flag("SHOWCURRENTDIR", true);
    c.ROOTPROBLEM = flag("ROOTPROBLEM", true);
    // Only the value 1 turns MASKTYPE on.
    c.MASKTYPE = num("MASKTYPE", 0) == 1;
    std::int32_t icon = num("ShowIcon", 0);
    // Values other than 1 or 2 become 0; for example, 3 gives 0.
    c.ShowIcon = static_cast<std::uint8_t>(icon == 1 || icon == 2 ? icon : 0);

    GradientBar = flag("GradientBar", false);
    SAMENAMECHECK = flag("SAMENAMECHECK", false);
    TOOLONGNAMECHECK = flag("TOOLONGNAMECHECK", false);
    ATTRCHECK = flag("ATTRCHECK", false);
    DATECHANGECHECK = flag("DATECHANGECHECK", false);
    FONTNAME = str("FONTNAME", "ＭＳ ゴシック");
    FONTSIZE = num("FONTSIZE", 9);
    INFOFONTNAME = str("INFOFONTNAME", "ＭＳ ゴシック");
    INFOFONTSIZE = num("INFOFONTSIZE", 9);
    DEFAULTDIR1 = str("DEFAULTDIR1", "");
    DEFAULTDIR2 = str("DEFAULTDIR2", "");
    DIRECTORYHIST = num("DIRECTORYHIST", 30);
    EXECHIST = num("EXECHIST", 20);
    REGEXPHIST = num("REGEXPHIST", 20);
    DIVMODE = flag("DIVMODE", false);
    PROTECTDUSTBOX = flag("PROTECTDUSTBOX", true);
    CHECKSPAN = num("CHECKSPAN", 1000);
    CHECKREADYDRIVE = SjisUpperCase(str("CHECKREADYDRIVE", ""));
    // Values below 100 are raised to 100; for example, 50 gives 100.
    CHECKREADYSPAN = std::max(100, num("CHECKREADYSPAN", 5000));
    KEYDEFINEFILE = ResolveKeyFile(str("KEYDEFINEFILE", env_.ProgramDir + "VELK.KEY"), env_.ProgramDir);
    LimitIconNum = num("LimitIconNum", 200);
    MinIconNum = num("MinIconNum", 100);
    NoIconDrive = str("NoIconDrive", "");
    NoExeIconDrive = str("NoExeIconDrive", "\\");
    NoIconCachingDrive = str("NoIconCachingDrive", "");
    BUTTONCHAR = num("BUTTONCHAR", 0);
    STARTDIV = num("STARTDIV", 1);
    // Values other than 1 or 2 fall back to 1.
    if (STARTDIV != 1 && STARTDIV != 2) STARTDIV = 1;
    NTFSLONGTIME = flag("NTFSLONGTIME", false);
    SINGLECOLUMN = flag("SINGLECOLUMN", false);
    SHOWFREESIZE = flag("SHOWFREESIZE", false);
    SHOWFILEINFO = flag("SHOWFILEINFO", true);
    AlwaysZIP32Loaded = flag("AlwaysZIP32Loaded", true);
    MouseAsyncState = flag("MouseAsyncState", false);
    UseLCLICK = flag("UseLCLICK", false);
    OneKeyMenu = flag("OneKeyMenu", false);
    IgnoreUniversalScroll = flag("IgnoreUniversalScroll", false);

    X = ini.ReadInteger("POSITION", "X", 120);
    Y = ini.ReadInteger("POSITION", "Y", 120);
    W = ini.ReadInteger("POSITION", "W", 400);
    H = ini.ReadInteger("POSITION", "H", 300);

    UseSPI = ini.ReadString("GRAPHIC", "UseSPI", "");
    UsePackSPI = ini.ReadString("GRAPHIC", "UsePackSPI", "");
    AlwaysSPILoaded = ini.ReadBool("GRAPHIC", "AlwaysSPILoaded", true);

    NetCHECKSPAN = ini.ReadInteger("NETWORK", "NetCHECKSPAN", -1);
    // Cleared first so loading twice does not accumulate servers.
    NetCHECKSRV.clear();
    for (const std::string& item : SjisSplit(ini.ReadString("NETWORK", "NetCHECKSRV", ""), ',')) {
        std::string_view t = item;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        // After trimming spaces, only entries that are server paths are kept; empty items drop out
        // here.
        if (IsServerPath(t)) NetCHECKSRV.emplace_back(t);
    }
    std::sort(NetCHECKSRV.begin(), NetCHECKSRV.end(),
              [](const std::string& a, const std::string& b) { return LocaleCompareText(a, b) < 0; });
    Win98CheckContext = ini.ReadBool("NETWORK", "Win98CheckContext", false);

    // Command-line options win over the file. A key file given on the command line is used as
    // given, without ResolveKeyFile's fallback to the program folder.
    if (!opt_.KeyFile.empty()) KEYDEFINEFILE = opt_.KeyFile;
    if (!opt_.Dir1.empty()) DEFAULTDIR1 = opt_.Dir1;
    if (!opt_.Dir2.empty()) DEFAULTDIR2 = opt_.Dir2;
    // Division mode is overridden only by 0 or 1, and the starting division only by 1 or 2; other
    // option values leave the file's settings in place.
    if (opt_.DivMode == 0 || opt_.DivMode == 1) DIVMODE = opt_.DivMode == 1;
    if (opt_.StartDiv == 1 || opt_.StartDiv == 2) STARTDIV = opt_.StartDiv;
}

bool WritePosition(const std::string& iniFile, int x, int y, int w, int h)
{
    TMemIniFile ini(iniFile);
    if (!ini.Load()) return false;  // never overwrite a file that could not be read
    ini.WriteInteger("POSITION", "X", x);
    ini.WriteInteger("POSITION", "Y", y);
    ini.WriteInteger("POSITION", "W", w);
    ini.WriteInteger("POSITION", "H", h);
    // Only the POSITION keys change; the rest of the loaded file is saved as read, and the result
    // of the save is returned.
    return ini.Save();
}
