// fuzz_route - path strings routed against a small fixed tree: a plain folder, an archive
// beside a folder of its name, an archive inside a plain folder and an archive packed as a
// member, with Shift-JIS names whose second byte is 0x5C. Whatever a path opens must read
// as one of the tree's files.
//
// Input: one byte picking the current folder, then paths separated by newlines, all opened
// at once (so the archive cache sees them in turn) and closed at the end.
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "resfile/archive.h"
#include "tools/archive/pack.h"

namespace {

constexpr size_t OpenPathsMax = 16;

// "表" and "ソ" in Shift-JIS: their second byte is '\'.
const std::string Hyo = "\x95\x5C";
const std::string So = "\x83\x5C";

std::filesystem::path root;
std::string rootFull;               // the root as a full path: where opened paths must stay
std::set<std::string> contents;     // the bytes of every file the tree can serve
std::vector<std::filesystem::path> folders;

void Put(const std::filesystem::path &path, const std::string &bytes) {
    std::filesystem::create_directories(path.parent_path());
    WriteFuzzFile(path, bytes.data(), bytes.size());
    contents.insert(bytes);
}

std::string Archive(const std::vector<PackFile> &files) {
    for (const PackFile &file : files) contents.insert(file.bytes);
    return PackArchive(files, {});
}

void BuildTree() {
    root = FuzzFolder() / "tree";
    Put(root / "plain" / "A.TXT", "plain A");
    Put(root / "plain" / "sub" / "B.TXT", "plain sub B");
    Put(root / "plain" / (So + ".TXT"), "plain so");
    Put(root / "plain" / Hyo / "C.TXT", "plain hyo C");
    Put(root / "arc" / "A.TXT", "folder beside the archive: never served");
    std::string inner = Archive({{"D.TXT", "nested D"}, {"DEEP/E.TXT", "nested deep E", PackMode::Store}});
    Put(root / "nest" / "inner.dat", inner);
    Put(root / "nest" / "inner" / "D.TXT", "folder beside the nested archive: never served");
    Put(root / "arc.dat", Archive({{"A.TXT", "archive A"},
                                   {"SUB/B.TXT", "archive sub B", PackMode::Store},
                                   {So + ".TXT", "archive so"},
                                   {Hyo + "/C.TXT", "archive hyo C", PackMode::Compress},
                                   {"INNER.DAT", inner, PackMode::Store}}));
    folders = {root, root / "plain", root / "nest", root / "plain" / Hyo};
    char full[PathBufferSize];
    if (chdir(root.c_str()) != 0 || NormalizeFullPath(nullptr, full) != 0) FuzzFailure("cannot enter the tree");
    rootFull = full;
}

// Opens only what stays inside the tree: a path that leaves it could name a device.
bool StaysInside(const std::string &path) {
    char full[PathBufferSize];
    if (NormalizeFullPath(path.c_str(), full) != 0)
        return path.find("..") == std::string::npos && path[0] != '/' && path[0] != '\\';
    return std::strncmp(full, rootFull.c_str(), rootFull.size()) == 0 &&
           (full[rootFull.size()] == '/' || full[rootFull.size()] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    static const bool built = (BuildTree(), true);
    if (!built || size < 1) return 0;
    if (chdir(folders[data[0] % folders.size()].c_str()) != 0) FuzzFailure("cannot enter a folder of the tree");

    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::vector<FileHandle> handles;
    size_t start = 0;
    while (start <= text.size() && handles.size() < OpenPathsMax) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string path = text.substr(start, end - start);
        start = end + 1;
        if (path.empty() || path.find('\0') != std::string::npos || !StaysInside(path)) continue;
        FileHandle handle = CallFileOpen(path.c_str(), FileModeDirect, 0);
        if (handle == 0) continue;
        std::string bytes(4096, '\0');
        int32_t got = CallFileRead(bytes.data(), 1, uint32_t(bytes.size()), handle);
        bytes.resize(size_t(std::max(got, 0)));
        if (!contents.contains(bytes)) FuzzFailure("a routed path read bytes of no file in the tree: " + path);
        handles.push_back(handle);
    }
    for (FileHandle handle : handles)
        if (CallFileClose(handle) != 0) FuzzFailure("an open handle did not close");
    CheckNoTrackedBlocks();
    return 0;
}
