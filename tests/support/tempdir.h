#pragma once
// A fresh temporary folder made the current directory for the lifetime of the object, so each test
// sees its own data files and settings file.
#include <cstddef>
#include <string>

namespace dorv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string readFile(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
    std::string previous_;
};

// How many entries a folder holds (a temporary file left behind shows up here).
std::size_t filesIn(const std::string& folder);

} // namespace dorv::test
