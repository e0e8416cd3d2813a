/*
 * Reads a file's version from a note inside its ELF image and answers the Windows-style version
 * calls with it. ReadVersionNote opens the file through FileReader, checks the ELF identification
 * and records word size and byte order in an ElfLayout. FindNoteRanges then lists the note ranges
 * and FindNoteIn scans each one until a note with the expected owner and type turns up.
 * GetFileVersionInfoSize and GetFileVersionInfo each run that whole read. The second packs the
 * note into a Block copied into the caller's buffer, which VerQueryValue checks by magic and size
 * before pointing into it. Each failure leaves its reason in a per-thread lastError.
 */
#include "platform/version.h"

#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace version {
namespace {

// Per thread, so LastError reports the failure of the calling thread only. ReadVersionNote sets it
// to kErrorNoVersionInfo before parsing, so every later false return carries that code, and clears
// it to 0 on success.
thread_local std::uint32_t lastError = 0;

// The block GetFileVersionInfo writes: a small header, the fixed information and one
// translation entry.
struct Block {
  // Magic and Size let VerQueryValue turn away a buffer that GetFileVersionInfo did not fill.
  std::uint32_t Magic;
  std::uint32_t Size;
  FixedFileInfo Fixed;
  LangAndCodePage Translation;
};
constexpr std::uint32_t kBlockMagic = 0x42495656;  // "VVIB"

// Compared together with its terminating NUL, since sizeof counts it, so the note's namesz must
// equal sizeof kNoteOwner exactly.
constexpr char kNoteOwner[] = "Velmora";
constexpr std::uint32_t kNoteTypeVersion = 1;
// Four 16-bit version parts (8 bytes) plus a 16-bit language and a 16-bit code page (4 bytes); a
// longer descriptor is accepted and its excess ignored.
constexpr std::uint32_t kNoteDescSize = 12;
// Notes are tiny; a note range larger than this is not ours and is not read.
constexpr std::uint64_t kMaxNoteRange = 1 << 20;

struct VersionNote {
  std::uint16_t Parts[4];
  LangAndCodePage Translation;
};

// Opens the file once; Error is non-zero when it cannot be opened, examined or is no regular file,
// and then every Read fails.
class FileReader {
public:
  // The name is program text (platform/fileutils); the file system takes it as UTF-8.
  explicit FileReader(const std::string& fileName)
      : fd_(open(fileutils::ToSystemName(fileName).c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ < 0) {
      error_ = static_cast<std::uint32_t>(errno);
    } else if (fstat(fd_, &st) != 0) {
      error_ = static_cast<std::uint32_t>(errno);
    } else if (!S_ISREG(st.st_mode)) {
      // Any non-regular file (directory, device, pipe) is reported with this one code, and size_
      // stays 0.
      error_ = EISDIR;
    } else {
      size_ = static_cast<std::uint64_t>(st.st_size);
    }
  }
  ~FileReader() {
    if (fd_ >= 0) close(fd_);
  }
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  std::uint32_t Error() const { return error_; }
  std::uint64_t Size() const { return size_; }

  // Reads exactly count bytes at offset; false when they lie outside the file.
  bool Read(std::uint64_t offset, void* buf, std::size_t count) const {
    // Compares count with size_ - offset rather than offset + count with size_, so a huge offset
    // or count cannot wrap around and pass.
    if (error_ || offset > size_ || count > size_ - offset) return false;
    auto* out = static_cast<unsigned char*>(buf);
    while (count > 0) {
      ssize_t got = pread(fd_, out, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      // A result of 0 means the file ended early, e.g. it shrank after fstat, so the read counts
      // as failed rather than looping forever.
      if (got <= 0) return false;
      out += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

private:
  int fd_;
  std::uint32_t error_ = 0;
  std::uint64_t size_ = 0;
};

// Reads the integers of an ELF file in its own byte order and word size.
struct ElfLayout {
  bool is64 = false;
  bool bigEndian = false;

  // Assembles bytes most significant first for big-endian, least significant first otherwise:
  // bytes 34 12 give 0x1234 little-endian and 0x3412 big-endian.
  std::uint64_t Get(const unsigned char* p, int bytes) const {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
      v |= static_cast<std::uint64_t>(p[i]) << shift;
    }
    return v;
  }
  // Addresses, offsets and sizes in ELF headers are 8 bytes in 64-bit files and 4 bytes in 32-bit
  // ones.
  std::uint64_t Word(const unsigned char* p) const { return Get(p, is64 ? 8 : 4); }
};

struct NoteRange {
  std::uint64_t Offset;
  std::uint64_t Size;
  std::uint64_t Align;
};

// The ranges of the file that hold notes: its SHT_NOTE sections, or without section headers
// its PT_NOTE segments.
bool FindNoteRanges(const FileReader& file, const ElfLayout& elf, const unsigned char* header,
                    std::vector<NoteRange>& ranges) {
  constexpr std::uint32_t kShtNote = 7;
  constexpr std::uint32_t kPtNote = 4;
  // The standard ELF header offsets of e_shoff, e_shentsize and e_shnum, which differ between the
  // 32- and 64-bit layouts.
  const std::uint64_t shoff = elf.Word(header + (elf.is64 ? 0x28 : 0x20));
  const std::uint64_t shentsize = elf.Get(header + (elf.is64 ? 0x3A : 0x2E), 2);
  std::uint64_t shnum = elf.Get(header + (elf.is64 ? 0x3C : 0x30), 2);
  const std::uint64_t minShent = elf.is64 ? 0x40 : 0x28;
  unsigned char sh[0x40];
  // When usable section headers exist, only they are searched; if none is a note section the
  // result is true with no ranges and the program headers are not consulted.
  if (shoff != 0 && shentsize >= minShent) {
    if (shnum == 0) {
      // More sections than fit the header: the count is in the first section's size.
      if (!file.Read(shoff, sh, minShent)) return false;
      shnum = elf.Word(sh + (elf.is64 ? 0x20 : 0x14));
    }
    // Keeps a corrupt count from driving a huge loop: no more entries than the file could hold at
    // shentsize bytes each.
    if (shnum > file.Size() / shentsize) return false;
    for (std::uint64_t i = 0; i < shnum; ++i) {
      if (!file.Read(shoff + i * shentsize, sh, minShent)) return false;
      if (elf.Get(sh + 4, 4) != kShtNote) continue;
      // sh_offset, sh_size and sh_addralign of the note section.
      ranges.push_back({elf.Word(sh + (elf.is64 ? 0x18 : 0x10)), elf.Word(sh + (elf.is64 ? 0x20 : 0x14)),
                        elf.Word(sh + (elf.is64 ? 0x30 : 0x20))});
    }
    return true;
  }
  const std::uint64_t phoff = elf.Word(header + (elf.is64 ? 0x20 : 0x1C));
  const std::uint64_t phentsize = elf.Get(header + (elf.is64 ? 0x36 : 0x2A), 2);
  const std::uint64_t phnum = elf.Get(header + (elf.is64 ? 0x38 : 0x2C), 2);
  const std::uint64_t minPhent = elf.is64 ? 0x38 : 0x20;
  unsigned char ph[0x38];
  // Neither table is usable: true with no ranges, so ReadVersionNote ends with
  // kErrorNoVersionInfo.
  if (phoff == 0 || phentsize < minPhent) return true;
  for (std::uint64_t i = 0; i < phnum; ++i) {
    if (!file.Read(phoff + i * phentsize, ph, minPhent)) return false;
    if (elf.Get(ph, 4) != kPtNote) continue;
    if (elf.is64)
      ranges.push_back({elf.Word(ph + 0x08), elf.Word(ph + 0x20), elf.Word(ph + 0x30)});
    else
      ranges.push_back({elf.Word(ph + 0x04), elf.Word(ph + 0x10), elf.Word(ph + 0x1C)});
  }
  return true;
}

// Reads the whole range and walks its notes: a 12-byte header (namesz, descsz, type), the name
// padded to the alignment, then the descriptor padded likewise. With align 4, namesz 8 and descsz
// 12, the descriptor starts at 20 and the next note at 32.
bool FindNoteIn(const FileReader& file, const ElfLayout& elf, const NoteRange& range, VersionNote& note) {
  if (range.Size < 12 || range.Size > kMaxNoteRange) return false;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(range.Size));
  if (!file.Read(range.Offset, bytes.data(), bytes.size())) return false;
  // Any alignment other than 8, including 0 or 1, is treated as 4.
  const std::uint64_t align = range.Align == 8 ? 8 : 4;
  auto padded = [align](std::uint64_t n) { return (n + align - 1) / align * align; };
  std::uint64_t pos = 0;
  while (bytes.size() - pos >= 12) {
    const unsigned char* p = bytes.data() + pos;
    std::uint64_t namesz = elf.Get(p, 4), descsz = elf.Get(p + 4, 4), type = elf.Get(p + 8, 4);
    std::uint64_t nameAt = pos + 12;
    std::uint64_t descAt = nameAt + padded(namesz);
    // A note whose name or descriptor runs past the range ends the search of this whole range.
    if (descAt > bytes.size() || descsz > bytes.size() - descAt) return false;
    if (type == kNoteTypeVersion && namesz == sizeof kNoteOwner &&
        std::memcmp(bytes.data() + nameAt, kNoteOwner, sizeof kNoteOwner) == 0 && descsz >= kNoteDescSize) {
      const unsigned char* d = bytes.data() + descAt;
      for (int i = 0; i < 4; ++i) note.Parts[i] = static_cast<std::uint16_t>(elf.Get(d + 2 * i, 2));
      note.Translation.Language = static_cast<std::uint16_t>(elf.Get(d + 8, 2));
      note.Translation.CodePage = static_cast<std::uint16_t>(elf.Get(d + 10, 2));
      return true;
    }
    pos = descAt + padded(descsz);
    // Padding of the last note may reach past the range; the loop then stops.
    if (pos > bytes.size()) break;
  }
  return false;
}

// Reads the version note of a file; false with lastError set when it has none.
bool ReadVersionNote(const std::string& fileName, VersionNote& note) {
  FileReader file(fileName);
  if (file.Error()) {
    lastError = file.Error();
    return false;
  }
  // Set before parsing so that every early false below reports that the file carries no version
  // information.
  lastError = kErrorNoVersionInfo;
  unsigned char header[0x40];
  // 0x34 bytes is the 32-bit ELF header; a 64-bit header needs 0x40 and is read again once the
  // class is known.
  if (!file.Read(0, header, 0x34) || std::memcmp(header, "\x7F" "ELF", 4) != 0) return false;
  ElfLayout elf;
  // The class byte must be 1 (32-bit) or 2 (64-bit) and the data byte 1 (little-endian) or 2
  // (big-endian).
  if (header[4] != 1 && header[4] != 2) return false;
  if (header[5] != 1 && header[5] != 2) return false;
  elf.is64 = header[4] == 2;
  elf.bigEndian = header[5] == 2;
  if (elf.is64 && !file.Read(0, header, 0x40)) return false;
  std::vector<NoteRange> ranges;
  if (!FindNoteRanges(file, elf, header, ranges)) return false;
  for (const auto& range : ranges)
    if (FindNoteIn(file, elf, range, note)) {
      lastError = 0;
      return true;
    }
  return false;
}

}  // namespace

// Runs the full read and answers the fixed Block size, since every block has the same layout.
std::uint32_t GetFileVersionInfoSize(const std::string& fileName) {
  VersionNote note{};
  return ReadVersionNote(fileName, note) ? sizeof(Block) : 0;
}

bool GetFileVersionInfo(const std::string& fileName, std::uint32_t size, void* block) {
  // Checked before the file is touched, so a bad buffer gives EINVAL whatever the file holds.
  if (!block || size < sizeof(Block)) {
    lastError = EINVAL;
    return false;
  }
  VersionNote note{};
  if (!ReadVersionNote(fileName, note)) return false;
  // Zero-initialised, so flags, OS, type, subtype and dates stay 0.
  Block b{};
  b.Magic = kBlockMagic;
  b.Size = sizeof(Block);
  b.Fixed.Signature = kFixedFileInfoSignature;
  b.Fixed.StrucVersion = 0x00010000;
  // Parts 2, 5, 1, 300 give FileVersionMS 0x00020005 and FileVersionLS 0x0001012C.
  b.Fixed.FileVersionMS = static_cast<std::uint32_t>(note.Parts[0]) << 16 | note.Parts[1];
  b.Fixed.FileVersionLS = static_cast<std::uint32_t>(note.Parts[2]) << 16 | note.Parts[3];
  b.Fixed.ProductVersionMS = b.Fixed.FileVersionMS;
  b.Fixed.ProductVersionLS = b.Fixed.FileVersionLS;
  b.Translation = note.Translation;
  // The caller's buffer is written only after a successful read, so a failure leaves it untouched.
  std::memcpy(block, &b, sizeof b);
  return true;
}

bool VerQueryValue(const void* block, const std::string& subBlock, const void** value, std::uint32_t* length) {
  if (!block || !value) return false;
  const auto* b = static_cast<const Block*>(block);
  // Rejects any buffer whose header GetFileVersionInfo did not write.
  if (b->Magic != kBlockMagic || b->Size != sizeof(Block)) return false;
  // The root query must match exactly, while the translation path below ignores ASCII case.
  if (subBlock == "\\") {
    *value = &b->Fixed;
    if (length) *length = sizeof b->Fixed;
    return true;
  }
  if (AsciiSameText(subBlock, "\\VarFileInfo\\Translation")) {
    *value = &b->Translation;
    if (length) *length = sizeof b->Translation;
    return true;
  }
  return false;
}

std::uint32_t LastError() { return lastError; }

std::string ProgramFileName() { return shell::GetExecutablePath(); }

}  // namespace version
