#pragma once
#include <string>

// A fresh temporary directory that stands in for the executable's directory
// (log/, db/, skin/ ...) and for the user's data directory, removed afterwards.
// The settings store starts empty with it, as at the program's start.
class TempBaseDir {
public:
    TempBaseDir();
    ~TempBaseDir();
    TempBaseDir(const TempBaseDir&) = delete;
    TempBaseDir& operator=(const TempBaseDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string File(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

// Whole content of a file, or an empty text when it cannot be read.
std::string ReadFileText(const std::string& path);
