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

#if defined(__SANITIZE_ADDRESS__)
// Leak detection stays on in the sanitized test programs; only the system libraries named in
// lsan.supp are excused. The programs name the file themselves, so running them needs no
// settings from outside (settings from outside still come first).
extern "C" const char *__lsan_default_options() {
    return "suppressions=" TEST_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }
#endif
