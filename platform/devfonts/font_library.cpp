// SPDX-License-Identifier: MIT
#include "platform/devfonts/font_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include FT_FONT_FORMATS_H

#include "platform/devfonts/face_map.h"
#include "platform/devfonts/font_file_data.h"

namespace pm {
namespace {

constexpr std::uint32_t kLargestBox = 65535;
// Steepest shear honoured: sixteen pels right for every one up.
constexpr std::int64_t kSteepestShear = std::int64_t{16} << 16;

// A box side of the character box in pels; FIXED read as unsigned 16.16
// so that boxes up to 65535 pels hold.
std::uint32_t BoxPels(FIXED side) {
  const std::uint32_t pels = (static_cast<std::uint32_t>(side) + 0x8000u) >> 16;
  return std::clamp<std::uint32_t>(pels, 1, kLargestBox);
}

// The shear as the x moved per unit of y, in 16.16; (x, 0) is upright.
FT_Fixed ShearSlant(const POINTL& shear) {
  if (shear.y == 0) return 0;
  const std::int64_t slant = (std::int64_t{shear.x} << 16) / shear.y;
  return static_cast<FT_Fixed>(std::clamp(slant, -kSteepestShear, kSteepestShear));
}

// The family whose fonts stand in for characters the font lacks.
std::string_view FallbackFamilyOf(const LogicalFont& font) {
  const char* face = font.metrics.szFacename;
  return OutlineFamilyOf(std::string_view(face, strnlen(face, FACESIZE)));
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FontLibrary::FontLibrary() {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FontLibrary::~FontLibrary() {
  Close();
  if (library_) FT_Done_FreeType(library_);
}

void FontLibrary::Close() {
  realised_.clear();  // sizes go before their faces
  for (auto& [key, slot] : faces_)
    if (slot.face) FT_Done_Face(slot.face);
  faces_.clear();
  openHeld_ = 0;
  ++generation_;
}

RealisedFont* FontLibrary::Find(const RealisationKey& key) {
  const auto found = realised_.find(key);
  if (found != realised_.end()) return Used(found->second.get());
  if (realised_.size() >= kMaxRealisations) DropOldest();
  return Used(realised_.emplace(key, Make(key)).first->second.get());
}

std::unique_ptr<RealisedFont> FontLibrary::Make(const RealisationKey& key) {
  FaceSlot* slot = Slot(key.file, key.faceIndex);
  if (!FaceOf(*slot)) return nullptr;
  return std::make_unique<FreeTypeFont>(*slot, key, *this);
}

// Reads the held bytes of a face's file; a count of 0 is a seek (0: done).
unsigned long FontLibrary::ReadHeld(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                    unsigned long count) {
  const FaceSlot& open = *static_cast<const FaceSlot*>(stream->descriptor.pointer);
  const std::size_t end = open.keptFrom + open.bytes.size();
  if (count == 0) return offset > stream->size ? 1 : 0;
  if (offset < open.keptFrom || offset >= end) return 0;
  const std::size_t n = std::min<std::size_t>(count, end - offset);
  std::memcpy(buffer, open.bytes.data() + (offset - open.keptFrom), n);
  return static_cast<unsigned long>(n);
}

namespace {

// Reads count bytes at the offset of the file, fewer at its end or on an error.
std::size_t ReadAt(int fd, std::size_t offset, unsigned char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

constexpr std::size_t kReadWindow = std::size_t{2} * 1024;
// Larger files are mapped: FreeType would copy whole tables of them (the
// character map and metrics of a font of every script) that a mapping
// reads only where it is used.
constexpr off_t kLargestReadFile = off_t{1024} * 1024;

}  // namespace

// Reads the face's file where FreeType asks; a count of 0 is a seek (0:
// done). Small reads come from a window of the file read at once.
unsigned long FontLibrary::ReadFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                    unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  FaceSlot& slot = *static_cast<FaceSlot*>(stream->descriptor.pointer);
  const int fd = slot.fileDescriptor.Get();
  if (count > kReadWindow) return static_cast<unsigned long>(ReadAt(fd, offset, buffer, count));
  std::vector<unsigned char>& window = slot.window;
  if (offset < slot.windowFrom || offset + count > slot.windowFrom + window.size()) {
    window.resize(kReadWindow);
    window.resize(ReadAt(fd, offset, window.data(), kReadWindow));
    slot.windowFrom = offset;
  }
  const std::size_t n = std::min<std::size_t>(count, slot.windowFrom + window.size() - offset);
  std::memcpy(buffer, window.data() + (offset - slot.windowFrom), n);
  return static_cast<unsigned long>(n);
}

// A face of a small file read through ReadFile: FreeType then copies only
// the tables and glyphs it reads into memory, where a mapping of the whole
// file would keep resident every page it touched and the pages around them.
// A large file is mapped.
bool FontLibrary::OpenFromFile(FaceSlot& slot) {
  FileDescriptor file(::open(slot.file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size <= 0)
    return false;
  if (status.st_size > kLargestReadFile)
    return FT_New_Face(library_, slot.file.c_str(), slot.index, &slot.face) == 0;
  slot.fileDescriptor = std::move(file);
  slot.window.clear();
  slot.windowFrom = 0;
  slot.stream = FT_StreamRec{};
  slot.stream.size = static_cast<unsigned long>(status.st_size);
  slot.stream.descriptor.pointer = &slot;
  slot.stream.read = ReadFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &slot.stream;
  if (FT_Open_Face(library_, &args, slot.index, &slot.face) == 0) return true;
  slot.fileDescriptor = FileDescriptor();
  slot.window = std::vector<unsigned char>();
  return false;
}

// FreeType's PCF driver reads every table of a file when it opens the face
// and later only the glyph images of the bitmap table: the rest of the
// bytes go. Other files keep all of theirs.
void FontLibrary::KeepGlyphImagesOnly(FaceSlot& open) {
  const std::vector<unsigned char>& bytes = open.bytes;
  const auto word = [&bytes](std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
  };
  if (std::strcmp(FT_Get_Font_Format(open.face), "PCF") != 0) return;
  if (bytes.size() < 8 || word(0) != 0x70636601u) return;  // "\1fcp"
  constexpr std::uint32_t kBitmaps = 1u << 3;
  const std::size_t tables = word(4);
  if (tables > (bytes.size() - 8) / 16) return;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 8 + 16 * i;
    if (word(entry) != kBitmaps) continue;
    const std::size_t size = word(entry + 8);
    const std::size_t offset = word(entry + 12);
    if (offset > bytes.size() || size > bytes.size() - offset) return;
    std::vector<unsigned char> kept(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
    open.bytes = std::move(kept);
    open.keptFrom = offset;
    return;
  }
}

// Made when a text first needs the file's face.
FaceSlot* FontLibrary::Slot(const std::string& file, long index) {
  const auto [found, made] = faces_.try_emplace(std::make_pair(file, index));
  FaceSlot& slot = found->second;
  if (made) {
    slot.file = file;
    slot.index = index;
    Open(slot);
  }
  return &slot;
}

FT_Face FontLibrary::FaceOf(FaceSlot& slot) {
  slot.lastUse = ++useClock_;
  if (slot.closed) Open(slot);
  return slot.face;
}

void FontLibrary::Open(FaceSlot& slot) {
  ++openings_;
  slot.closed = false;
  slot.closable = false;
  slot.lastUse = ++useClock_;
  if (!library_) return;
  if (IsGzipFontFile(slot.file)) {
    if (auto bytes = InflatedFontFile(slot.file, kMaxInflatedFontBytes)) {
      slot.bytes = std::move(*bytes);
      slot.keptFrom = 0;
      slot.stream = FT_StreamRec{};
      slot.stream.size = static_cast<unsigned long>(slot.bytes.size());
      slot.stream.descriptor.pointer = &slot;
      slot.stream.read = ReadHeld;
      FT_Open_Args args{};
      args.flags = FT_OPEN_STREAM;
      args.stream = &slot.stream;
      if (FT_Open_Face(library_, &args, slot.index, &slot.face) != 0) {
        slot.face = nullptr;
        slot.bytes = std::vector<unsigned char>();  // its memory goes too
      } else {
        KeepGlyphImagesOnly(slot);
        slot.closable = !FT_IS_SCALABLE(slot.face);
      }
    }
  }
  if (!slot.face && !OpenFromFile(slot)) slot.face = nullptr;
  FT_Face face = slot.face;
  if (face && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
    FT_Set_Charmap(face, face->charmaps[0]);
  if (face && slot.closable && slot.latin1.Empty()) slot.latin1.Make(face);
  if (slot.closable && ++openHeld_ > kMaxOpenHeldFaces) CloseOldestHeldBut(slot);
}

// Closes the closable face used longest ago, other than `keep`; its
// realisations open it again when they next need it.
void FontLibrary::CloseOldestHeldBut(const FaceSlot& keep) {
  FaceSlot* oldest = nullptr;
  for (auto& [key, slot] : faces_)
    if (&slot != &keep && slot.closable && slot.face && (!oldest || slot.lastUse < oldest->lastUse))
      oldest = &slot;
  if (!oldest) return;
  FT_Done_Face(oldest->face);  // with every size made of it
  oldest->face = nullptr;
  oldest->bytes = std::vector<unsigned char>();  // its memory goes too
  oldest->closed = true;
  ++oldest->serial;
  --openHeld_;
}

// Drops the realisation used longest ago (one without a font first).
void FontLibrary::DropOldest() {
  auto oldest = realised_.begin();
  for (auto it = realised_.begin(); it != realised_.end(); ++it) {
    const std::uint64_t use = it->second ? it->second->lastUse : 0;
    const std::uint64_t oldestUse = oldest->second ? oldest->second->lastUse : 0;
    if (use < oldestUse) oldest = it;
  }
  if (oldest == realised_.end()) return;
  realised_.erase(oldest);
  ++generation_;
}

FontLibrary& Library() {
  static FontLibrary library;
  return library;
}

std::size_t RealisationCount() { return Library().Count(); }
std::size_t OpenHeldFaceCount() { return Library().OpenHeldFaces(); }
std::uint64_t FaceOpenings() { return Library().Openings(); }
std::uint64_t LargeGlyphRasterisations() { return Library().Pieces().rasterisations; }

void CloseFontFiles() { Library().Close(); }

RealisedFont* Realise(LogicalFont& font, const PresentationSpace& ps) {
  if (font.file.empty()) return nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  FT_Fixed slant = 0;
  if (font.scalable) {
    width = BoxPels(ps.charBox.cx);
    height = BoxPels(ps.charBox.cy);
    slant = ShearSlant(ps.charShear);
  } else {
    width = height = static_cast<std::uint32_t>(std::clamp<LONG>(font.fixedEm, 1, kLargestBox));
  }
  FontLibrary& library = Library();
  if (font.lastRealised && font.lastGeneration == library.Generation() && font.lastWidth == width &&
      font.lastHeight == height && font.lastShear == slant)
    return library.Used(font.lastRealised);
  const USHORT style = font.metrics.fsSelection;
  const RealisationKey key{font.file,
                           font.faceIndexInFile,
                           width,
                           height,
                           slant,
                           font.scalable,
                           font.synthesiseBold,
                           font.synthesiseItalic,
                           FallbackFamilyOf(font),
                           font.synthesiseBold || (style & FATTR_SEL_BOLD) != 0,
                           font.synthesiseItalic || (style & FATTR_SEL_ITALIC) != 0,
                           false};
  RealisedFont* realised = library.Find(key);
  font.lastRealised = realised;
  font.lastGeneration = library.Generation();
  font.lastWidth = width;
  font.lastHeight = height;
  font.lastShear = slant;
  return realised;
}

}  // namespace pm
