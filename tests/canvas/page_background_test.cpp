// SPDX-License-Identifier: MIT
// Loading page bitmap files into the PageBackground and drawing them under a
// sheet: pels of the canvas, the failure of files that cannot be used and
// the message a load tells for them, and that such files change nothing.
#include "canvas/page_background.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "presentation/messages.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "tests/support/bitmap_file.h"
#include "presentation/read_observer.h"
#include "tests/support/page_pictures.h"

namespace {

namespace fs = std::filesystem;
using bmpfile::Image;

using page_pictures::kDefaultColours;
using page_pictures::Near;


std::string Expected(const std::string& path) { return "Cannot access bitmap file '" + path + "'"; }

// The message for a file that cannot be used: the one of a damaged file, or
// the one that names the file's form.
std::string Refused(const std::string& path, const bmpfile::Refusal& refusal) {
  if (refusal.form.empty()) return Expected(path);
  return "'" + path + "' is " + refusal.form + "; " + refusal.remedy;
}

// The bytes this process has read from files so far (rchar of /proc/self/io),
// or nothing where the kernel does not tell.
std::optional<std::uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string field;
  std::uint64_t value = 0;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return std::nullopt;
}

// A picture whose pels differ along x and y, so flipped or shifted rows show.
// colourOf turns a pel value into the canvas index it must become.
struct Picture {
  Image image;
  std::function<LONG(std::uint32_t)> colourOf;
  LONG At(std::int32_t x, std::int32_t y) const {
    return colourOf(image.pels[static_cast<std::size_t>(y) * image.width + x]);
  }
};

// The palette puts the colours in an order of its own, so a pel index that
// reached the canvas unmapped shows.
constexpr int Shuffled(std::uint32_t entry) { return static_cast<int>((entry * 5 + 3) % 16); }

Picture MakePicture(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  Picture picture;
  Image& image = picture.image;
  image.width = width;
  image.height = height;
  image.bitCount = bitCount;
  const std::uint32_t values = bitCount == 24 ? 16 : 1u << bitCount;
  if (bitCount != 24)
    for (std::uint32_t i = 0; i < values; ++i) image.palette.push_back(Near(Shuffled(i)));
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t v = static_cast<std::uint32_t>(x / 3 + 7 * (y / 2) + x * y % 5) % values;
      image.pels.push_back(bitCount == 24 ? Near(static_cast<int>(v)) : v);
    }
  if (bitCount == 24)
    picture.colourOf = [](std::uint32_t rgb) {
      for (int i = 0; i < 16; ++i)
        if (Near(i) == rgb) return LONG{i};
      return LONG{-1};
    };
  else
    picture.colourOf = [](std::uint32_t index) { return LONG{Shuffled(index)}; };
  return picture;
}

Picture Plain(std::int32_t width, std::int32_t height, int colour) {
  Picture picture;
  picture.image = {width, height, 4, {}, {}};
  for (int i = 0; i < 16; ++i) picture.image.palette.push_back(kDefaultColours[i]);
  picture.image.pels.assign(static_cast<std::size_t>(width) * height,
                            static_cast<std::uint32_t>(colour));
  picture.colourOf = [](std::uint32_t index) { return LONG(index); };
  return picture;
}

class PageBackgroundTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { CreateCanvas(NULLHANDLE); }

  void SetUp() override {
    PageBackground.loaded = 0;
    std::string pattern = (fs::temp_directory_path() / "tavolux-pagebg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    bmpfile::WriteFile(path, bytes);
    return path.string();
  }

  std::string Write(const std::string& name, const Picture& picture,
                    const bmpfile::Layout& layout = {}) {
    return Write(name, bmpfile::Encode(picture.image, layout));
  }

  // Paints the whole canvas red, so that an erase that did not happen shows.
  static void SpoilCanvas() {
    GpiSetColor(SheetCanvas.ps, CLR_RED);
    const POINTL centre{320, 240};
    GpiMove(SheetCanvas.ps, &centre);
    GpiFullArc(SheetCanvas.ps, DRO_FILL, MAKEFIXED(1000, 0));
  }

  // Draws into the spoilt canvas and compares every pel with the picture in
  // the lower-left corner on the erase colour.
  static void ExpectDrawn(const Picture* picture) {
    SpoilCanvas();
    DrawPageBackground(SheetCanvas.ps);
    page_pictures::ExpectCanvas([picture](LONG x, LONG y) {
      const bool inside = picture && x < picture->image.width && y < picture->image.height;
      return inside ? picture->At(x, y) : LONG{CLR_BACKGROUND};
    });
  }

  fs::path dir_;
  MessageRecorder recorder_;
};

TEST_F(PageBackgroundTest, DrawsEveryDepthAndFormInTheCanvasColours) {
  struct Case {
    std::uint16_t bitCount;
    std::uint32_t cbFix;
  };
  const Case cases[] = {{1, 12}, {4, 12}, {8, 12}, {24, 12}, {1, 40}, {4, 40}, {8, 40}, {24, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, cbFix " << c.cbFix);
    const Picture picture = MakePicture(37, 23, c.bitCount);
    EXPECT_EQ(LoadPageBackground(PageBackground.ps,
                                 Write("page.bmp", picture, {.cbFix = c.cbFix}).c_str()),
              1);
    EXPECT_EQ(PageBackground.loaded, 1);
    EXPECT_EQ(PageBackground.maxX, 36);
    EXPECT_EQ(PageBackground.maxY, 22);
    ExpectDrawn(&picture);
  }
}

TEST_F(PageBackgroundTest, ShowsOnlyTheLowerLeftOfALargerBitmap) {
  const Picture picture = MakePicture(701, 503, 8);
  LoadPageBackground(PageBackground.ps, Write("large.bmp", picture, {.cbFix = 40}).c_str());
  EXPECT_EQ(PageBackground.maxX, 700);
  EXPECT_EQ(PageBackground.maxY, 502);
  ExpectDrawn(&picture);
}

TEST_F(PageBackgroundTest, WithoutAPageBitmapTheSheetIsThePlainErase) {
  ExpectDrawn(nullptr);
  // A bitmap that is still selected but no longer loaded (a new
  // presentation file was opened) is not drawn.
  LoadPageBackground(PageBackground.ps, Write("page.bmp", Plain(640, 480, CLR_DARKBLUE)).c_str());
  PageBackground.loaded = 0;
  ExpectDrawn(nullptr);
}

TEST_F(PageBackgroundTest, ALaterPageEntryReplacesTheEarlierOne) {
  const Picture first = Plain(300, 200, CLR_DARKGREEN);
  const Picture second = MakePicture(20, 10, 4);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, Write("first.bmp", first).c_str()), 1);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, Write("second.bmp", second).c_str()), 1);
  EXPECT_EQ(PageBackground.maxX, 19);
  EXPECT_EQ(PageBackground.maxY, 9);
  ExpectDrawn(&second);
  ExpectDrawn(&second);  // drawn again for the next sheet, from the bitmap alone
}

TEST_F(PageBackgroundTest, TheReplacedBitmapIsReleased) {
  LoadPageBackground(PageBackground.ps, Write("first.bmp", Plain(300, 200, CLR_DARKGREEN)).c_str());
  const HBITMAP first = GpiSetBitmap(PageBackground.ps, 0);
  ASSERT_NE(first, 0u);
  GpiSetBitmap(PageBackground.ps, first);
  const Picture second = MakePicture(20, 10, 4);
  LoadPageBackground(PageBackground.ps, Write("second.bmp", second).c_str());
  // The first bitmap's handle names nothing any more: it cannot be selected.
  EXPECT_EQ(GpiSetBitmap(PageBackground.ps, first), 0u);
  ExpectDrawn(&second);
}

TEST_F(PageBackgroundTest, AMissingFileFailsAndKeepsTheEarlierBitmap) {
  const std::string missing = (dir_ / "missing.bmp").string();
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, missing.c_str()), 0);
  EXPECT_EQ(PageBackground.loaded, 0);
  ExpectDrawn(nullptr);

  const Picture good = MakePicture(50, 40, 4);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, Write("good.bmp", good).c_str()), 1);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, missing.c_str()), 0);
  EXPECT_EQ(PageBackground.loaded, 1);
  EXPECT_EQ(PageBackground.maxX, 49);
  EXPECT_EQ(PageBackground.maxY, 39);
  ExpectDrawn(&good);
}

// The page entry's argument, as the file gives it, between the quotes.
TEST_F(PageBackgroundTest, TheMessageQuotesThePathExactly) {
  const std::string paths[] = {
      "missing.bmp",
      "spaced name .bmp  ",
      (dir_ / "100% sure %s%n%d.bmp").string(),
      (dir_ / "it's 'quoted'.bmp").string(),
      (dir_ / "caf\xe9\x82.bmp").string(),
      std::string(3000, 'x'),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    recorder_.clear();
    const std::string text = "page " + path + "\nsheet 1\n";
    const std::string presentationFile =
        Write("quoting.tvx", std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadPresentation(presentationFile.c_str(), recorder_), 1);
    EXPECT_EQ(recorder_.texts(), std::vector<std::string>{Expected(path)});
  }
}

// Every file that cannot serve as a page bitmap: the failure's message with
// its path (naming the form of a whole file that cannot be used), and the
// bitmap loaded before stays as it was, drawn as before.
TEST_F(PageBackgroundTest, UnusableFilesAreReportedAndChangeNothing) {
  struct Unusable {
    std::string path;
    bmpfile::Refusal refusal;
  };
  std::vector<Unusable> files;
  for (const bmpfile::BrokenFile& broken : bmpfile::BrokenFiles())
    files.push_back({Write(std::string(broken.name) + ".bmp", broken.bytes), broken.refusal});
  const fs::path directory = dir_ / "folder.bmp";
  fs::create_directory(directory);
  files.push_back({directory.string(), {}});
  const fs::path fifo = dir_ / "fifo.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  files.push_back({fifo.string(), {}});
  files.push_back({"/dev/null", {}});
  const Picture picture = MakePicture(33, 17, 24);
  const std::string good = Write("good.bmp", picture);
  files.push_back({good + "/inside", {}});

  ASSERT_EQ(LoadPageBackground(PageBackground.ps, good.c_str()), 1);
  SIZEL before{};
  ASSERT_TRUE(GpiQueryBitmapSize(PageBackground.ps, &before));

  for (const Unusable& file : files) {
    SCOPED_TRACE(file.path);
    PageBitmapError failure;
    EXPECT_EQ(LoadPageBackground(PageBackground.ps, file.path.c_str(), {}, &failure), 0);
    EXPECT_EQ(PageBitmapFailureText(file.path, failure), Refused(file.path, file.refusal));
    EXPECT_EQ(PageBackground.loaded, 1);
    EXPECT_EQ(PageBackground.maxX, 32);
    EXPECT_EQ(PageBackground.maxY, 16);
    SIZEL after{};
    ASSERT_TRUE(GpiQueryBitmapSize(PageBackground.ps, &after));
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
  }
  ExpectDrawn(&picture);
}

// The page entries of a presentation file, in file order: the last one that
// loads is shown, a missing one is reported, and the next file without a
// page entry shows none.
TEST_F(PageBackgroundTest, PageEntriesOfAPresentationFile) {
  const Picture first = Plain(200, 100, CLR_DARKRED);
  const Picture second = MakePicture(64, 48, 8);
  const std::string firstPath = Write("first.bmp", first);
  const std::string secondPath = Write("second.bmp", second, {.cbFix = 40});
  const std::string missing = (dir_ / "missing.bmp").string();
  const std::string text = "title Pages\npage " + firstPath + "\npage " + secondPath + "\npage " +
                           missing + "\nsheet 1\nline One\n";
  const std::string withPages =
      Write("pages.tvx", std::vector<std::uint8_t>(text.begin(), text.end()));
  const std::string plainText = "sheet 1\nline One\n";
  const std::string withoutPages =
      Write("plain.tvx", std::vector<std::uint8_t>(plainText.begin(), plainText.end()));

  ASSERT_EQ(LoadPresentation(withPages.c_str(), recorder_), 1);
  EXPECT_EQ(recorder_.texts(), std::vector<std::string>{Expected(missing)});
  EXPECT_EQ(PageBackground.loaded, 1);
  ExpectDrawn(&second);

  ASSERT_EQ(LoadPresentation(withoutPages.c_str(), recorder_), 1);
  EXPECT_EQ(recorder_.texts().size(), 1u);
  ExpectDrawn(nullptr);
}

// A file named again in the same load is taken from the bitmap it made
// while it is unchanged: same path, same size, same modification time.
TEST_F(PageBackgroundTest, AnUnchangedFileNamedAgainKeepsItsBitmap) {
  struct Case {
    const char* name;
    bool keepTime;    // the rewritten file gets back its modification time
    bool otherSize;   // the rewritten file has another size
    bool newLoad;     // a new presentation starts between the two entries
    bool keptBitmap;  // the first picture is still drawn
  };
  const Case cases[] = {
      {"unchanged as far as size and time tell", true, false, false, true},
      {"modified later", false, false, false, false},
      {"another size", true, true, false, false},
      {"a new load", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageBackground.loaded = 0;
    const Picture first = Plain(40, 30, CLR_DARKGREEN);
    const Picture second = c.otherSize ? Plain(41, 30, CLR_DARKRED) : Plain(40, 30, CLR_DARKRED);
    const std::string path = Write("again.bmp", first);
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    LoadPageBackground(PageBackground.ps, path.c_str());

    Write("again.bmp", second);
    if (c.keepTime) {
      const timespec times[2] = {written.st_atim, written.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    } else {
      const timespec later[2] = {{written.st_mtim.tv_sec + 5, 0}, {written.st_mtim.tv_sec + 5, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    }
    if (c.newLoad) PageBackground.loaded = 0;
    EXPECT_EQ(LoadPageBackground(PageBackground.ps, path.c_str()), 1);
    EXPECT_EQ(PageBackground.loaded, 1);
    ExpectDrawn(c.keptBitmap ? &first : &second);
  }
}

// 100 page entries naming one file read it once: the load reads no more of
// the bitmap than a load with one entry.
TEST_F(PageBackgroundTest, ManyPageEntriesOfOneFileReadItOnce) {
  const Picture picture = MakePicture(300, 200, 24);
  const std::string bitmap = Write("one.bmp", picture);
  const auto fileSize = static_cast<std::uint64_t>(fs::file_size(bitmap));
  std::string once = "page " + bitmap + "\nsheet 1\nline One\n";
  std::string often;
  for (int i = 0; i < 100; ++i) often += "page " + bitmap + "\n";
  often += "sheet 1\nline One\n";
  const std::string oncePath =
      Write("once.tvx", std::vector<std::uint8_t>(once.begin(), once.end()));
  const std::string oftenPath =
      Write("often.tvx", std::vector<std::uint8_t>(often.begin(), often.end()));

  const std::optional<std::uint64_t> start = BytesReadSoFar();
  if (!start) GTEST_SKIP() << "the kernel does not count the bytes read";
  ASSERT_EQ(LoadPresentation(oncePath.c_str(), recorder_), 1);
  const std::uint64_t afterOnce = BytesReadSoFar().value();
  ASSERT_EQ(LoadPresentation(oftenPath.c_str(), recorder_), 1);
  const std::uint64_t afterOften = BytesReadSoFar().value();
  EXPECT_TRUE(recorder_.texts().empty());
  ExpectDrawn(&picture);

  const std::uint64_t readOnce = afterOnce - *start;
  const std::uint64_t readOften = afterOften - afterOnce;
  EXPECT_GE(readOnce, fileSize);
  // Reading the bitmap a second time would read fileSize bytes more; the
  // presentation file itself (which the reader may read more than once) is
  // far shorter.
  ASSERT_LT(2 * often.size(), fileSize);
  EXPECT_LT(readOften, 2 * fileSize) << "the bitmap was read more than once";
}

// A file whose header claims far more than the bitmap needs (a sparse file
// of 4 GiB with cbSize 0xFFFFFFFF) is read only as far as the bitmap goes,
// and a header beyond the layer's bounds is refused before anything past the
// headers is read.
TEST_F(PageBackgroundTest, ReadsOnlyWhatTheHeadersPlace) {
  struct Case {
    const char* name;
    std::int32_t width;
    bool loads;
  };
  const Case cases[] = {{"a small bitmap", 37, true}, {"wider than the layer takes", 40000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageBackground.loaded = 0;
    const Picture picture = MakePicture(c.loads ? c.width : 2, 3, 4);
    std::vector<std::uint8_t> bytes = bmpfile::Encode(picture.image, {.cbFix = 40});
    bmpfile::Put32(bytes, bmpfile::kCbSizeAt, 0xFFFFFFFFu);
    if (!c.loads) bmpfile::Put32(bytes, bmpfile::kLongCxAt, static_cast<std::uint32_t>(c.width));
    const std::string path = Write("sparse.bmp", bytes);
    if (::truncate(path.c_str(), std::int64_t{1} << 32) != 0)
      GTEST_SKIP() << "no sparse file of 4 GiB here";

    const std::optional<std::uint64_t> start = BytesReadSoFar();
    if (!start) GTEST_SKIP() << "the kernel does not count the bytes read";
    PageBitmapError failure;
    const int loaded = LoadPageBackground(PageBackground.ps, path.c_str(), {}, &failure);
    const std::uint64_t read = BytesReadSoFar().value() - *start;
    // The bytes written and the rest of a stream buffer or two, of 4 GiB.
    EXPECT_LE(read, bytes.size() + 16 * 1024);
    EXPECT_EQ(loaded, c.loads ? 1 : 0);
    EXPECT_EQ(PageBackground.loaded, loaded);
    if (c.loads)
      ExpectDrawn(&picture);
    else
      EXPECT_EQ(failure.form + "; " + failure.remedy,
                "a bitmap of 40000 by 3 pels; use at most 32768 pels a side and 67108864 pels "
                "in all");
  }
}

}  // namespace

namespace {

// The canvas's pels in the page bitmap's place, as 0xRRGGBB.
std::uint32_t CanvasColour(LONG x, LONG y) {
  const POINTL at{x, y};
  return static_cast<std::uint32_t>(GpiQueryPelRGB(SheetCanvas.ps, &at)) & 0xFFFFFF;
}

int Grey(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3;
}

}  // namespace

// A grey ramp from black to white, drawn into the canvas: every block of 16
// by 16 pels is on average as light as the ramp there (within 8 of 255),
// where the nearest colours alone give bands up to 64 off; and at least
// four of the 16 colours' greys take part, mixed.
TEST_F(PageBackgroundTest, AGradientIsSpreadOverTheColoursAndKeepsItsShades) {
  constexpr int kWidth = 256;
  constexpr int kHeight = 64;
  bmpfile::Image ramp{kWidth, kHeight, 24, {}, {}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ramp.pels.push_back(static_cast<std::uint32_t>(x) * 0x010101u);
  ASSERT_EQ(LoadPageBackground(PageBackground.ps, Write("ramp.bmp", bmpfile::Encode(ramp)).c_str()),
            1);
  DrawPageBackground(SheetCanvas.ps);
  int worst = 0;
  std::set<std::uint32_t> used;
  for (int blockX = 0; blockX < kWidth; blockX += 16)
    for (int blockY = 0; blockY < kHeight; blockY += 16) {
      int shown = 0;
      int wanted = 0;
      for (int y = blockY; y < blockY + 16; ++y)
        for (int x = blockX; x < blockX + 16; ++x) {
          const std::uint32_t colour = CanvasColour(x, y);
          used.insert(colour);
          shown += Grey(colour);
          wanted += x;
        }
      worst = std::max(worst, std::abs(shown - wanted) / 256);
    }
  EXPECT_LE(worst, 8) << "a block of the ramp is this much darker or lighter";
  EXPECT_GE(used.size(), 4u);
  // Outside the bitmap the page is erased.
  EXPECT_EQ(CanvasColour(kWidth, 0), 0xFFFFFFu);
}

// In a photograph, pels of (nearly) one of the 16 colours are that colour,
// whatever the diffusion carried to them: a red line (a few steps off it)
// through a busy picture of other colours stays red pel for pel.
TEST_F(PageBackgroundTest, ColoursOfTheSixteenInAPictureStayThemselves) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 32;
  bmpfile::Image picture{kWidth, kHeight, 24, {}, {}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto u = static_cast<std::uint32_t>(x);
      const auto v = static_cast<std::uint32_t>(y);
      const std::uint32_t busy =
          (u * 37 + v * 11) % 256 << 16 | (v * 53 + u * 7) % 256 << 8 | (u + v) * 17 % 256;
      const bool line = y == 10 || x == 20;
      picture.pels.push_back(line ? 0xFA0305u : busy);
    }
  ASSERT_EQ(
      LoadPageBackground(PageBackground.ps, Write("photo.bmp", bmpfile::Encode(picture)).c_str()),
      1);
  DrawPageBackground(SheetCanvas.ps);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (y == 10 || x == 20) {
        ASSERT_EQ(CanvasColour(x, y), 0xFF0000u) << x << "," << y;
      }
    }
}
