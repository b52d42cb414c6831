/*
 * Builds the about window's text and layout: the program's version line, two fixed lines, then one
 * line per archiver library that reported a version. TAboutVersions marks absent libraries with
 * -1, and AboutLibraryText skips them, joining the rest with CR LF. The constructor sizes the
 * window from the measured text and the OK button, then centres it on the owner window or, without
 * one, on the screen.
 */
#include "dialogs/aboutform.h"

#include <cstdio>

#include "dialogs/dialogmetrics.h"

namespace {

// Indexed in step with TAboutVersions::version and subVersion, so the order here fixes which array
// slot belongs to which library.
const char* const kLibraryNames[kAboutLibraryCount] = {
    "UNLHA32.DLL", "UNZIP32.DLL", "Info-ZIP UNZIP32.DLL", "ZIP32J.DLL", "7-zip32.DLL",
    "TAR32.DLL",   "CAB32.DLL",   "UNARJ32J.DLL",         "UNRAR32.DLL", "BGA32.DLL",
    "UNGCA32.DLL", "ISH32.DLL",   "AISH32.DLL",           "AISH32MV.DLL", "UnIso32.DLL"};

// The version text: the number as major.minor (hundredths).
std::string VersionText(int v)
{
    char buf[32];
    // For example, 123 gives "1.23" and 205 gives "2.05"; %.2d pads the remainder to two digits.
    std::snprintf(buf, sizeof buf, "%d.%.2d", v / 100, v % 100);
    return buf;
}

std::string LetterSubVersion(int s)
{
    // Only the hundreds of the sub-version are used. For example, 300 gives d = 3, which becomes
    // "c"; 2700 gives d = 27, which is past 'z' and becomes ".27"; anything under 100 adds
    // nothing.
    int d = s / 100;
    if (d == 0) return "";
    if (d >= 1 && d <= 26) return std::string(1, static_cast<char>('a' + d - 1));
    return "." + std::to_string(d);
}

std::string NumberSubVersion(int s)
{
    char buf[32];
    // Both halves are shown. For example, 1234 gives ".12.34" and 5 gives ".00.05".
    std::snprintf(buf, sizeof buf, ".%.2d.%.2d", s / 100, s % 100);
    return buf;
}

}  // namespace

std::string AboutLibraryText(const TAboutVersions& v)
{
    std::string text;
    for (int i = 0; i < kAboutLibraryCount; ++i) {
        int version = v.version[static_cast<std::size_t>(i)];
        if (version == -1) continue;
        int sub = v.subVersion[static_cast<std::size_t>(i)];
        std::string line = std::string(kLibraryNames[i]) + " version " + VersionText(version);
        std::string name = kLibraryNames[i];
        // The libraries are matched by name, so the suffix style depends on kLibraryNames. These
        // three get a letter suffix, the two on the next line get a numeric one, and every other
        // library shows only major.minor.
        if (name == "UNLHA32.DLL" || name == "UNARJ32J.DLL" || name == "UNGCA32.DLL") line += LetterSubVersion(sub);
        if (name == "7-zip32.DLL" || name == "UnIso32.DLL") line += NumberSubVersion(sub);
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text.empty() ? "<DLL NONE>" : text;
}

std::string AboutText(const std::string& programVersion, const TAboutVersions& versions)
{
    return "Velkano version " + programVersion +
           "\r\n\r\n二画面のファイル管理\r\nキー操作はすべて VTL で記述できます\r\n\r\n" + AboutLibraryText(versions);
}

TAboutForm::TAboutForm(const std::string& programVersion, const TAboutVersions& versions, HWND owner)
{
    Create(kAboutFormClass, "About Velkano", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SetFont(font, false);
    std::string text = AboutText(programVersion, versions);
    TTextSize t = MeasureText(font, text);
    TButtonSize b = StandardButtonSize(font, {"&OK"});
    // The client area is the wider of the text and the button, plus 16 pixels of margin on each
    // side. The height adds 8 above the label, 16 of label padding, 16 between label and button,
    // and 8 below.
    int cw = std::max(t.width + 32, b.width + 32), ch = t.height + b.height + 40;
    text_.Create(this, text, SS_CENTER | SS_NOPREFIX | SS_SUNKEN);
    text_.SetFont(font, false);
    text_.SetBounds(8, 8, cw - 16, t.height + 16);
    ok_.Create(this, "&OK", IDOK, true);
    ok_.SetFont(font, false);
    ok_.SetBounds((cw - b.width) / 2, t.height + 32, b.width, b.height);
    SIZE outer = OuterSize(Handle(), cw, ch);
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Without an owner, o keeps the whole screen, so the dialog is centred on the screen instead.
    if (owner) GetWindowRect(owner, &o);
    POINT at = CentredOn(POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2}, outer.cx, outer.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    SetActiveControl(&ok_);
}
