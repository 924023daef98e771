/*
 * Creates a uniquely named folder, makes it the current directory, and on destruction goes back
 * and deletes it. The current directory belongs to the whole process, so nested objects must end
 * in reverse order.
 */
#include "support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace dorv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvenka-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Read before the move, since the destructor returns there.
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // A test may have made the folder read-only; give write access back so it can be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    // Errors go to ec because a destructor must not throw.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::readFile(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempDir::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::size_t filesIn(const std::string& folder) {
    std::size_t n = 0;
    // Does not descend: a subfolder counts as one entry.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

} // namespace dorv::test
