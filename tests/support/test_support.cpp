// test_support.cpp - shared fixtures for the tests.
#include "tests/support/test_support.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        std::ostringstream name;
        name << "quorlin-test-" << std::hex << rd() << rd();
        path = fs::temp_directory_path() / name.str();
        if (fs::create_directory(path)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path &dir) : previous(fs::current_path()) {
    fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() { fs::current_path(previous); }

std::string ReadWholeFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
