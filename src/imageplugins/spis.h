#pragma once
// The registries of picture plug-ins: import plug-ins that decode pictures
// (with the native BMP decoder beside them) and archive plug-ins that hand
// out the pictures stored in archives.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imageplugins/spi.h"
#include "platform/nkdib.h"

enum TSPISearchOption : unsigned {
    spsSusieDir = 1,
    spsAppDir = 2,
    spsCurrentDir = 4,
    spsSystemDir = 8,
    spsWindowsDir = 16,
};

// The folders searched for a mask without a folder part, in order, as the
// options enable them (each a full path without a trailing backslash).
std::vector<std::string> SPISearchDirs(unsigned options);

// A decoded picture with what the plug-in told about it.
struct TLoadedPicture {
    TNkDIB dib;
    int xDensity = 1, yDensity = 1;
    std::string info;        // the plug-in's information text
    std::string pluginFile;  // empty when decoded natively
};

// A ".PIC" picture whose information text starts with "/MM/" and has
// "/XSS/" before its first ":" has square pixels whatever it says.
bool PicHasSquarePixels(const std::string& fileName, const std::string& info);

class TSPIs {
public:
    // Only one may exist at a time: a second raises ESPIDupCreateSPIs.
    TSPIs();
    ~TSPIs();
    TSPIs(const TSPIs&) = delete;
    TSPIs& operator=(const TSPIs&) = delete;

    unsigned SearchOptions = spsSusieDir | spsAppDir;
    bool HeaderRetry = true;
    // Offered every plug-in loaded by a search; a refused one is freed.
    std::function<void(TSPI& spi, bool& accept)> OnSearch;
    // Offered each extension (without the dot) and description of an
    // accepted import plug-in.
    std::function<void(TInSPI& spi, const std::string& ext, const std::string& description)> OnPictureRegister;

    void Search(const std::string& mask);
    void Clear();
    std::size_t Count() const { return list_.size(); }
    TSPI& Item(std::size_t index) const { return *list_.at(index); }

    // Decodes a picture: native BMP and the import plug-ins in candidate
    // order. Throws EInvalidGraphic (code 16, or 31 when the plug-in that
    // took the picture failed to give it, 18 when its answer was broken).
    TLoadedPicture LoadFromMemory(const std::string& data, const std::string& fileName) const;
    // Throws EInvalidGraphic with code 1 when the file cannot be read.
    TLoadedPicture LoadFromFile(const std::string& path) const;

private:
    std::vector<std::unique_ptr<TSPI>> list_;
    bool TryPlugin(const TInSPI& spi, const std::string& data, const std::string& fileName, TLoadedPicture& out,
                   int& failure) const;
};

// One file of the archive opened last.
struct TOruSPIFileInfo {
    unsigned long position = 0;
    unsigned long size = 0;
    std::string name;  // path and name joined
};

class TAmSPIs {
public:
    TAmSPIs() = default;
    TAmSPIs(const TAmSPIs&) = delete;
    TAmSPIs& operator=(const TAmSPIs&) = delete;

    unsigned SearchOptions = spsSusieDir | spsAppDir;
    void Search(const std::string& mask);
    void Clear();
    std::size_t Count() const { return list_.size(); }
    TAmSPI& Item(std::size_t index) const { return *list_.at(index); }

    // The first archive plug-in that takes the file, or null.
    TAmSPI* FindFor(const std::string& archive) const;
    // Lists the archive: 0, 1 when the plug-in cannot list it, -1 when no
    // plug-in takes it.
    int OpenArchive(const std::string& archive);
    std::size_t FileCount() const { return files_.size(); }
    // Throws EAmSPIError for no files or an index out of range.
    const TOruSPIFileInfo& File(std::size_t index) const;
    // The bytes of one entry; position < 0 looks the entry up by name.
    // Throws EAmNotMatch, EAmGetInfo, EAmGetPicture.
    std::string LoadEntryBytes(const std::string& archive, const std::string& name, long position = -1) const;
    // The entry decoded as a picture named by its entry name.
    TLoadedPicture LoadEntry(const TSPIs& decoders, const std::string& archive, const std::string& name,
                             long position = -1) const;

private:
    std::vector<std::unique_ptr<TAmSPI>> list_;
    std::vector<TOruSPIFileInfo> files_;
};
