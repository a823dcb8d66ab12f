// test_support.h - shared fixtures for the tests: temporary folders and a headless kit.
#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary directory, removed with its content.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

// Makes dir the current directory for its lifetime (the game reads .\res\ from there).
struct ScopedCurrentDir {
    std::filesystem::path previous;
    explicit ScopedCurrentDir(const std::filesystem::path &dir);
    ~ScopedCurrentDir();
};

std::string ReadWholeFile(const std::filesystem::path &path);
void WriteWholeFile(const std::filesystem::path &path, const std::string &bytes);
