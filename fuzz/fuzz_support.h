// fuzz_support.h - what every fuzz target shares: a headless kit started once, a private
// folder for the files a target writes, and the check that an input left no block behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Starts the headless kit with its log off and the game's archive extension (once) and remembers how many tracked blocks it
// holds then.
void StartFuzzKit(void);

// Ends the process as a finding when the kit's tracked allocator holds more blocks than
// right after StartFuzzKit. EndKit frees whatever is left, so LeakSanitizer never sees a
// tracked block leak: this is the only place one shows. Idle archives are closed first.
void CheckNoTrackedBlocks(void);

// Ends the process as a finding with the message.
[[noreturn]] void FuzzFailure(const std::string &message);

// A folder of this process alone (in memory where the system has /dev/shm), removed at exit.
const std::filesystem::path &FuzzFolder(void);

// Writes the bytes as a whole file, replacing it.
void WriteFuzzFile(const std::filesystem::path &path, const void *data, size_t size);
