// pack.cpp - the archive packer: layout, names, records, LZ compression, scrambling.
//
// Layout written: the 24-byte header, the data area from offset 24, then the header block
// (name table, file table, directory table). The records of each directory lie together
// in the file table, directories in depth-first order from the root.
#include "tools/archive/pack.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "resfile/file_table.h"

namespace {

// The attribute word written into every file record; directory records get
// ArchiveDirectoryAttribute instead.
constexpr uint32_t FileAttribute = 0x20;
// A match distance is at most this, so distance - 1 always fits in the three bytes of the longest
// distance form.
constexpr uint32_t WindowSize = 1u << 20;   // how far back matches are looked for
// Caps the work per position; a longer match further down the chain can be missed.
constexpr int ChainSteps = 48;              // candidates tried per position
// The largest hash table, 2^16 heads; CompressBlock shrinks it for small inputs.
constexpr int HashBits = 16;

// Writes little-endian into bytes that already exist; out must already hold at + 2 bytes, as
// nothing here grows it.
void PutU16(std::string &out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string &out, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + size_t(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A name as the name table stores it: ASCII letters upper-cased, double-byte pairs kept.
std::string StoredName(const std::string &name) {
    // A lead byte and the byte after it are copied as a pair, so a second byte in the 'a'..'z'
    // range is not upper-cased. A lead byte as the last byte is copied unchanged, since it is
    // above 'z'. Example: "ab\x82a" becomes "AB\x82a".
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (IsShiftJisLead(c) && i + 1 < name.size()) {
            out += name[i];
            out += name[++i];
        } else {
            out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
        }
    }
    return out;
}

// Splits on '/' or '\\' and drops empty parts, so "a//b/" gives {"a", "b"}. A second byte of 0x5C
// after a lead byte stays inside its part instead of splitting.
std::vector<std::string> SplitPath(const std::string &path) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < path.size(); ++i) {
        auto c = static_cast<unsigned char>(path[i]);
        if (IsShiftJisLead(c) && i + 1 < path.size()) {
            part += path[i];
            part += path[++i];
        } else if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// A node of the tree built from the file paths; files[k] is stored under fileNames[k].
struct Directory {
    std::string name;
    std::vector<std::unique_ptr<Directory>> subdirectories;
    std::vector<const PackFile *> files;
    std::vector<std::string> fileNames;
    uint32_t recordOffset = 0;      // file-table offset of its first record
    uint32_t directoryOffset = 0;   // directory-table offset of its record
};

// Looks up by stored name, or appends a new child. Children keep their order of first appearance,
// which fixes their record order.
Directory *Subdirectory(Directory &parent, const std::string &name) {
    for (auto &sub : parent.subdirectories)
        if (sub->name == name) return sub.get();
    parent.subdirectories.push_back(std::make_unique<Directory>());
    parent.subdirectories.back()->name = name;
    return parent.subdirectories.back().get();
}

// Preorder walk, root first; a directory's index here gives its place in the directory table.
void Flatten(Directory &dir, std::vector<Directory *> &order) {
    order.push_back(&dir);
    for (auto &sub : dir.subdirectories) Flatten(*sub, order);
}

// An entry is a 4-byte head (a word count, then the low 16 bits of the byte sum), then the name
// padded with NULs to words * 4 bytes. (size + 4) / 4 always leaves at least one NUL. For example,
// "AB" gives words 1 and an 8-byte entry; "ABCD" gives words 2. Names are not shared: each record
// appends its own entry.
uint32_t NameEntry(std::string &names, const std::string &stored) {
    auto offset = static_cast<uint32_t>(names.size());
    uint32_t words = uint32_t(stored.size() + 4) / 4;
    uint32_t sum = 0;
    for (unsigned char c : stored) sum += c;
    names.append(4, '\0');
    PutU16(names, offset, words);
    PutU16(names, offset + 2, sum & 0xFFFF);
    names += stored;
    names.append(words * 4 - stored.size(), '\0');
    return offset;
}

}  // namespace

// fallbackKey wins over keyString; an empty keyString is passed as a null pointer.
ArchiveKey PackKey(const PackOptions &options) {
    if (options.fallbackKey) return FallbackArchiveKey();
    ArchiveKey key;
    BuildArchiveKey(options.keyString.empty() ? nullptr : options.keyString.c_str(), key);
    return key;
}

// XORs with the key repeated from offset 0 of the whole buffer, so applying it twice restores the
// bytes.
void ScrambleBytes(std::string &bytes, const ArchiveKey &key) {
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ key[i % ArchiveKeySize]);
}

// A negative escape picks the least frequent byte value, the lowest one on ties, so as few
// literals as possible need doubling.
std::string CompressBlock(const std::string &data, int escape) {
    if (escape < 0) {
        std::array<size_t, 256> counts{};
        for (unsigned char c : data) ++counts[c];
        escape = int(std::min_element(counts.begin(), counts.end()) - counts.begin());
    }
    const auto esc = static_cast<unsigned char>(escape);
    const auto *in = reinterpret_cast<const unsigned char *>(data.data());
    const size_t n = data.size();

    // Bytes 0..7 hold the two sizes, filled in at the end; byte 8 holds the escape.
    std::string out(CompressedBlockHeaderSize, '\0');
    out[8] = static_cast<char>(esc);
    // A small input gets a small table: filling the whole one would cost more than packing.
    int bits = HashBits;
    while (bits > 8 && (size_t(1) << (bits - 2)) > n) --bits;
    // The table shrinks while a quarter of it would still exceed the input, down to 2^8. For
    // example, n = 1000 stops at bits 11, which gives 2048 heads.
    std::vector<int64_t> head(size_t(1) << bits, -1);
    // Links each hashed position to the previous position with the same hash, so each chain runs
    // from the nearest candidate to the farthest.
    std::vector<int64_t> previous(n, -1);
    // Reads four bytes from i, so i + 4 <= n is needed.
    auto hash = [&](size_t i) {
        uint32_t v = uint32_t(in[i]) | uint32_t(in[i + 1]) << 8 | uint32_t(in[i + 2]) << 16 | uint32_t(in[i + 3]) << 24;
        return (v * 2654435761u) >> (32 - bits);
    };
    // The last three positions are never hashed and so never become candidates.
    auto insert = [&](size_t i) {
        if (i + 4 > n) return;
        uint32_t h = hash(i);
        previous[i] = head[h];
        head[h] = int64_t(i);
    };

    size_t i = 0;
    while (i < n) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + ArchiveMinMatch <= n) {
            int64_t candidate = head[hash(i)];
            for (int step = 0; step < ChainSteps && candidate >= 0; ++step) {
                size_t distance = i - size_t(candidate);
                // The chain only gets farther from i, so the first candidate out of the window
                // ends the search.
                if (distance > WindowSize) break;
                size_t length = 0;
                // A candidate may overlap i, because the compare reads input that is already
                // known. A run of one byte then becomes a single match at distance 1.
                size_t most = std::min<size_t>(ArchiveMaxMatch, n - i);
                while (length < most && in[size_t(candidate) + length] == in[i + length]) ++length;
                // A strict > keeps the nearest of equally long matches, which can use a shorter
                // distance form.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
                candidate = previous[size_t(candidate)];
            }
        }
        // A match token is: the escape, a code byte, an optional high-length byte, then form + 1
        // little-endian bytes of distance - 1. The code byte holds the low five bits of the length
        // excess in bits 3..7, the extra-byte flag in bit 2 and the form in bits 0..1. For
        // example, excess 40 at distance 300 gives d = 0x12B and form 1. That makes code 8 << 3 |
        // 4 | 1 = 69, an extra byte 1, then the bytes 0x2B and 0x01.
        if (bestLength >= ArchiveMinMatch) {
            uint32_t d = uint32_t(bestDistance - 1);
            uint32_t form = d < 0x100 ? 0 : d < 0x10000 ? 1 : 2;
            uint32_t v = uint32_t(bestLength - ArchiveMinMatch);
            uint32_t code = (v & 31) << 3 | (v >= 32 ? 4u : 0u) | form;
            out += static_cast<char>(esc);
            // Codes at or above the escape move up by one, so the byte after an escape equals the
            // escape only for a doubled literal. The largest code, 254, still fits.
            out += static_cast<char>(code >= esc ? code + 1 : code);
            if (v >= 32) out += static_cast<char>(v >> 5);
            for (uint32_t k = 0; k <= form; ++k) out += static_cast<char>((d >> (8 * k)) & 0xFF);
            // Every covered position is hashed, so later matches can start inside this one.
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            out += static_cast<char>(in[i]);
            if (in[i] == esc) out += static_cast<char>(esc);
            insert(i);
            ++i;
        }
    }
    // Byte 0 holds the input size; byte 4 holds the whole block size, header included.
    PutU32(out, 0, uint32_t(n));
    PutU32(out, 4, uint32_t(out.size()));
    return out;
}

std::string PackArchive(const std::vector<PackFile> &files, const PackOptions &options, PackLayout *layout) {
    // The version decides the record size, and whether the record has a packed-size field and
    // compression is allowed at all.
    const bool packedRecords = options.version >= ArchiveVersionPacked;
    const uint32_t recordSize = packedRecords ? ArchivePackedFileRecordSize : ArchiveFileRecordSize;

    Directory root;
    for (const PackFile &file : files) {
        std::vector<std::string> parts = SplitPath(file.path);
        if (parts.empty()) continue;
        Directory *dir = &root;
        // Directory names are stored upper-cased, so "a/x" and "A/y" land in the same directory.
        for (size_t k = 0; k + 1 < parts.size(); ++k) dir = Subdirectory(*dir, StoredName(parts[k]));
        dir->files.push_back(&file);
        dir->fileNames.push_back(StoredName(parts.back()));
    }
    std::vector<Directory *> order;
    Flatten(root, order);
    uint32_t recordCount = 0;
    // A directory's records are its subdirectories and then its files. The running count places
    // them one after another in flattened order.
    for (size_t k = 0; k < order.size(); ++k) {
        order[k]->directoryOffset = uint32_t(k) * ArchiveDirectoryRecordSize;
        order[k]->recordOffset = recordCount * recordSize;
        recordCount += uint32_t(order[k]->subdirectories.size() + order[k]->files.size());
    }

    std::string archive(ArchiveHeaderSize, '\0');
    std::string names, records, directories;
    auto addRecord = [&](const std::string &name, uint32_t attributes, uint32_t dataOffset, uint32_t dataSize,
                         uint32_t packedSize) {
        size_t at = records.size();
        records.append(recordSize, '\0');
        PutU32(records, at, NameEntry(names, name));
        PutU32(records, at + 4, attributes);
        PutU32(records, at + 32, dataOffset);
        PutU32(records, at + 36, dataSize);
        if (packedRecords) PutU32(records, at + 40, packedSize);
    };
    std::map<const Directory *, const Directory *> parents;
    for (Directory *dir : order)
        for (auto &sub : dir->subdirectories) parents[sub.get()] = dir;
    for (Directory *dir : order) {
        for (auto &sub : dir->subdirectories)
            addRecord(sub->name, ArchiveDirectoryAttribute, sub->directoryOffset, 0, 0);
        for (size_t k = 0; k < dir->files.size(); ++k) {
            const PackFile &file = *dir->files[k];
            // File data offsets count from the start of the data area, not from the start of the
            // archive.
            uint32_t dataOffset = uint32_t(archive.size()) - ArchiveHeaderSize;
            std::string stored = file.bytes;
            uint32_t packedSize = ArchiveStoredMarker;
            if (packedRecords && file.mode != PackMode::Store) {
                std::string block = CompressBlock(file.bytes);
                // Compress keeps the block even when it is larger; any other non-Store mode keeps
                // it only when it is smaller.
                if (file.mode == PackMode::Compress || block.size() < file.bytes.size()) {
                    stored = block;
                    packedSize = uint32_t(block.size());
                }
            }
            archive += stored;
            // The data size is always the original size; the packed size, or ArchiveStoredMarker,
            // tells how the data is stored.
            addRecord(dir->fileNames[k], FileAttribute, dataOffset, uint32_t(file.bytes.size()), packedSize);
        }
        // Bytes 0..3 of the directory record stay zero; the root gets ArchiveNoParent as its
        // parent.
        size_t at = directories.size();
        directories.append(ArchiveDirectoryRecordSize, '\0');
        auto parent = parents.find(dir);
        PutU32(directories, at + 4, parent == parents.end() ? ArchiveNoParent : parent->second->directoryOffset);
        PutU32(directories, at + 8, uint32_t(dir->subdirectories.size() + dir->files.size()));
        PutU32(directories, at + 12, dir->recordOffset);
    }

    PackLayout l;
    l.dataOffset = ArchiveHeaderSize;
    l.headerBlockOffset = uint32_t(archive.size());
    // Table offsets count from the start of the header block. recordsLast puts the directory table
    // ahead of the file table.
    l.fileTableOffset = uint32_t(names.size() + (options.recordsLast ? directories.size() : 0));
    l.directoryTableOffset = uint32_t(names.size() + (options.recordsLast ? 0 : records.size()));
    l.headerBlockSize = uint32_t(names.size() + records.size() + directories.size());
    l.recordSize = recordSize;
    l.recordCount = recordCount;
    l.directoryCount = uint32_t(order.size());
    archive += options.recordsLast ? names + directories + records : names + records + directories;

    // The header goes in last, once the block offsets are known. The scramble then covers the
    // header as well.
    archive[0] = static_cast<char>(ArchiveMagic0);
    archive[1] = static_cast<char>(ArchiveMagic1);
    PutU16(archive, 2, options.version);
    PutU32(archive, 4, l.headerBlockSize);
    PutU32(archive, 8, l.dataOffset);
    PutU32(archive, 12, l.headerBlockOffset);
    PutU32(archive, 16, l.fileTableOffset);
    PutU32(archive, 20, l.directoryTableOffset);
    ScrambleBytes(archive, PackKey(options));
    if (layout != nullptr) *layout = l;
    return archive;
}

// Compares whole stored paths, each part followed by a backslash, so "a/B.txt" and "A\\b.TXT"
// clash. The earlier path is reported first.
bool FindNameClash(const std::vector<PackFile> &files, std::string *first, std::string *second) {
    std::map<std::string, const PackFile *> seen;
    for (const PackFile &file : files) {
        std::vector<std::string> parts = SplitPath(file.path);
        if (parts.empty()) continue;
        std::string stored;
        for (const std::string &part : parts) stored += StoredName(part) + '\\';
        auto [at, added] = seen.emplace(stored, &file);
        if (added) continue;
        *first = at->second->path;
        *second = file.path;
        return true;
    }
    return false;
}

// Only regular files are taken, with relative paths using '/' separators. Sorting by path makes
// the result independent of the order the folder is walked in.
std::vector<PackFile> CollectFolder(const std::filesystem::path &folder) {
    std::vector<PackFile> files;
    for (const auto &item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        PackFile file;
        file.path = std::filesystem::relative(item.path(), folder).generic_string();
        file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const PackFile &a, const PackFile &b) { return a.path < b.path; });
    return files;
}
