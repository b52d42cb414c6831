#pragma once
// What the tests of the panels' views make: archives for the archive
// plug-in double and a plain bitmap left on the clipboard.

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imageplugins/picturebuild.h"
#include "platform/nkdib.h"

// A VARC archive: the magic, an entry count, then per entry a 32-byte
// name, a 32-bit size and the bytes.
inline std::string MakeVarc(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out = "VARC";
    const auto count = static_cast<std::uint32_t>(entries.size());
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& [name, bytes] : entries) {
        std::string field = name;
        field.resize(32, '\0');
        const auto size = static_cast<std::uint32_t>(bytes.size());
        out += field;
        out.append(reinterpret_cast<const char*>(&size), 4);
        out += bytes;
    }
    return out;
}

// The picture as a plain bitmap on the clipboard, as another program
// leaves it; false when the clipboard could not be opened.
inline bool PutBitmapOnClipboard(const TTestPicture& pic)
{
    const TNkDIB dib = TNkDIB::FromPacked(pic.Packed().data(), pic.Packed().size());
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = dib.CreateDDB(screen);
    ReleaseDC(nullptr, screen);
    if (!OpenClipboard(nullptr)) {
        DeleteObject(bitmap);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    return true;
}
