/*
 * Makes a uniquely named directory under the system's temporary folder, keeps its resolved path in
 * root as the base for the relative names the helpers take, and deletes the tree on destruction.
 */
#include "temp_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "kerdal-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // mkdtemp has by now replaced the X's in pattern with the real name and made the directory,
    // which canonical() needs to exist. Symbolic links are resolved here, so root is the real
    // path.
    root = fs::canonical(pattern).string();
}

TempTree::~TempTree() {
    std::error_code ignored;
    // If a test took the owner's rights from root, they are added back before the removal. The
    // error_code overloads report failures in ignored instead of throwing from the destructor.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

std::string TempTree::path(const std::string& relative) const { return root + "/" + relative; }

void TempTree::makeDirectory(const std::string& relative) const { fs::create_directories(path(relative)); }

void TempTree::writeFile(const std::string& relative, const std::string& content) const {
    fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

void TempTree::writeProgram(const std::string& relative, const std::string& content) const {
    writeFile(relative, content);
    fs::permissions(path(relative), fs::perms(0755));
}

void TempTree::writeFile(const std::string& relative, const std::vector<uint8_t>& content) const {
    writeFile(relative, std::string(content.begin(), content.end()));
}


std::string TempTree::readFile(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
