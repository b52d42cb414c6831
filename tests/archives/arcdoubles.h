#pragma once
// A folder that stands for the program's directory, holding archiver
// library doubles under the libraries' file names, and the log the doubles
// write their calls to.

#include <string>

#include "archives/arclibrary.h"
#include "support/testsupport.h"

class TArcDoubleEnv {
public:
    TArcDoubleEnv();
    ~TArcDoubleEnv();
    // Copies the double built as name (arcdouble_Unlha.dll ...) in as file.
    void Install(const std::string& name, const std::string& file) const;
    void Remove(const std::string& file) const;
    std::string Log() const;
    void ClearLog() const;
    const TTempDir& LibDir() const { return libDir_; }
    const TTempDir& Work() const { return work_; }

private:
    TTempDir libDir_, work_;
    std::string log_;
};

// The built doubles' folder, with a trailing backslash.
std::string ArcDoublesDir();
// Sets or (with nullptr) clears an environment variable the doubles read.
void SetDoubleEnv(const char* name, const char* value);
