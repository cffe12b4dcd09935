// SPDX-License-Identifier: MIT
// The FreeType library with every face and realisation of the layer; they
// live until the program ends or CloseFontFiles. Bitmap faces read from
// compressed files are held in memory, file and tables, and only
// kMaxOpenHeldFaces of them are open at a time: the one used longest ago
// is closed when another opens, and opened again when next needed for a
// character beyond Latin-1 or a new realisation (its realisations keep
// what they have measured and drawn, and the face its Latin-1 glyphs).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/devfonts/freetype_font.h"

namespace pm {

// An open file, closed when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  int Get() const { return fd_; }

 private:
  int fd_ = -1;
};

// A face of one file, open or closed to keep memory down, with the bytes
// it reads from when they are held in memory (the face must go before
// them). Once a bitmap font file's face is open only its glyph images are
// read again: then only their bytes are kept, `keptFrom` being where they
// start in the file. Slots stay where they are until CloseFontFiles.
struct FaceSlot {
  std::string file;
  long index = 0;
  FT_Face face = nullptr;
  std::vector<unsigned char> bytes;
  std::size_t keptFrom = 0;
  FT_StreamRec stream{};
  // The file a face that is not held reads from, a table or glyph at a
  // time, and the last piece read from it (`windowFrom` where it starts)
  // for the many small reads of a face's tables; closed after the face.
  FileDescriptor fileDescriptor;
  std::vector<unsigned char> window;
  std::size_t windowFrom = 0;
  // Whether the face may be closed and opened again (a held bitmap face),
  // and whether it is closed now.
  bool closable = false;
  bool closed = false;
  // A closable face's Latin-1 glyphs, made when it first opens and kept
  // while it is closed.
  Latin1Strike latin1;
  // Goes up whenever the face is opened again: sizes made before are gone.
  std::uint64_t serial = 0;
  std::uint64_t lastUse = 0;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  void Close();
  // The realisation of the key, made when first asked for; null when its
  // file cannot be opened.
  RealisedFont* Find(const RealisationKey& key);
  // A realisation the caller owns (fallbacks); null when the file cannot
  // be opened.
  std::unique_ptr<RealisedFont> Make(const RealisationKey& key);
  RealisedFont* Used(RealisedFont* font) {
    if (font) font->lastUse = ++useClock_;
    return font;
  }

  // The face of the slot, opened again when it was closed; null when its
  // file cannot be opened.
  FT_Face FaceOf(FaceSlot& slot);
  // How many closable faces are open now.
  std::size_t OpenHeldFaces() const { return openHeld_; }
  // How many times a face has been opened, first or again.
  std::uint64_t Openings() const { return openings_; }

  std::size_t Count() const { return realised_.size(); }
  PieceStore& Pieces() { return pieces_; }
  // Goes up whenever a realisation is dropped: pointers kept from before
  // are then looked up again.
  std::uint64_t Generation() const { return generation_; }

 private:
  static unsigned long ReadHeld(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                unsigned long count);
  static unsigned long ReadFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                unsigned long count);
  bool OpenFromFile(FaceSlot& slot);
  static void KeepGlyphImagesOnly(FaceSlot& slot);

  FaceSlot* Slot(const std::string& file, long index);
  void Open(FaceSlot& slot);
  void CloseOldestHeldBut(const FaceSlot& keep);
  void DropOldest();

  FT_Library library_ = nullptr;
  std::uint64_t useClock_ = 0;
  std::uint64_t generation_ = 0;
  std::size_t openHeld_ = 0;
  std::uint64_t openings_ = 0;
  std::map<std::pair<std::string, long>, FaceSlot> faces_;
  PieceStore pieces_;  // before the realisations, which forget theirs
  std::map<RealisationKey, std::unique_ptr<RealisedFont>> realised_;
};

FontLibrary& Library();

}  // namespace pm
