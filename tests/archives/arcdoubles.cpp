/*
 * Sets up the surroundings the archiver library doubles run in. The constructor points the
 * archiver search at a fresh library folder and names a log file through VELK_ARCDOUBLE_LOG.
 * Install and Remove copy doubles into that folder and delete them from it, and Log reads what the
 * doubles wrote. The destructor clears the folder setting and every VELK_ARCDOUBLE_* variable.
 */
#include "archives/arcdoubles.h"

#include <windows.h>

#include <stdexcept>

#include "archives/arcloader.h"

std::string ArcDoublesDir() { return TestProgramDir() + "arcdoubles\\"; }

void SetDoubleEnv(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

TArcDoubleEnv::TArcDoubleEnv() : log_(work_.File("calls.log"))
{
    SetArchiverProgramDir(libDir_.Path());
    SetDoubleEnv("VELK_ARCDOUBLE_LOG", log_.c_str());
}

TArcDoubleEnv::~TArcDoubleEnv()
{
    SetArchiverProgramDir("");
    for (const char* v : {"VELK_ARCDOUBLE_LOG", "VELK_ARCDOUBLE_VERSION", "VELK_ARCDOUBLE_TYPE",
                          "VELK_ARCDOUBLE_FUNCS", "VELK_ARCDOUBLE_BUSY"})
        SetDoubleEnv(v, nullptr);
}

void TArcDoubleEnv::Install(const std::string& name, const std::string& file) const
{
    // FALSE lets a later Install overwrite a file of the same name, so a test can swap one double
    // for another in place.
    if (!CopyFileA((ArcDoublesDir() + name).c_str(), libDir_.File(file).c_str(), FALSE))
        throw std::runtime_error("cannot install " + name);
}

void TArcDoubleEnv::Remove(const std::string& file) const { DeleteFileA(libDir_.File(file).c_str()); }

std::string TArcDoubleEnv::Log() const { return PathExists(log_) ? ReadBytes(log_) : std::string(); }

void TArcDoubleEnv::ClearLog() const { DeleteFileA(log_.c_str()); }
