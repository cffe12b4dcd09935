// SPDX-License-Identifier: MIT
// The window layer in this process on a real X server (Xvfb, with openbox):
// the client's own X window after its size changes. Its image is made anew
// for the new size, and the first put must cover all of the client, also
// when the paint that comes first (a paint at once of a small rectangle)
// is not Qt's whole paint of the resized client. What the server shows is
// read back from the frame's X window and compared pel for pel.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/colour_table.h"
#include "platform/pm.h"
#include "tests/support/window/window_hooks.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kClass = "OwnWindowTest";

// The colour the client paints its update rectangle with.
LONG paintColour = CLR_BLUE;

MRESULT PaintingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ERASEBACKGROUND) return 0;
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  WinFillRect(hps, &update, paintColour);
  WinEndPaint(hps);
  return 0;
}

struct XcbDeleter {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// A change of the frame's outer size, and the rectangle (the client's
// coordinates, from its lower-left corner) invalidated once it is made.
struct SizeChange {
  const char* name;
  int dx = 0;
  int dy = 0;
  RECTL update{};
};

void PrintTo(const SizeChange& change, std::ostream* out) { *out << change.name; }

class OwnWindowOnX : public ::testing::TestWithParam<SizeChange> {
 protected:
  void SetUp() override {
    const fs::path logs = fs::path(TAVOLUX_BINARY_DIR) / "xlayer" /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    server_.emplace("1024x768x24", logs);
    ASSERT_FALSE(server_->Display().empty()) << "no X server with openbox came up";
    setenv("DISPLAY", server_->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const fs::path runtime = logs / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, 0u);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    ASSERT_TRUE(WinRegisterClass(hab_, kClass, PaintingProc, 0, 0));
    x_.reset(xcb_connect(server_->Display().c_str(), nullptr));
    ASSERT_EQ(xcb_connection_has_error(x_.get()), 0);
  }

  void TearDown() override {
    if (frame_) WinDestroyWindow(frame_);
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
    x_.reset();
  }

  QWidget& Client() const { return *ClientWidgetForTesting(client_); }

  xcb_window_t FrameWindow() const {
    return static_cast<xcb_window_t>(Client().window()->windowHandle()->winId());
  }

  // The client's rectangle in the frame's X window (y down).
  QRect ClientInFrame() const {
    return QRect(Client().mapTo(Client().window(), QPoint(0, 0)), Client().size());
  }

  // The pels the server shows in the client's part of the frame's window,
  // top row first; none while that window does not hold all of it.
  std::optional<std::vector<std::uint32_t>> ServerPels() {
    const QRect place = ClientInFrame();
    xcb_connection_t* c = x_.get();
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, FrameWindow()), nullptr));
    if (!geometry || geometry->width < place.right() + 1 || geometry->height < place.bottom() + 1)
      return std::nullopt;
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, FrameWindow(),
                      static_cast<std::int16_t>(place.x()), static_cast<std::int16_t>(place.y()),
                      static_cast<std::uint16_t>(place.width()),
                      static_cast<std::uint16_t>(place.height()), ~0u),
        nullptr));
    const std::size_t count = static_cast<std::size_t>(place.width()) * place.height();
    if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < count * 4)
      return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    std::vector<std::uint32_t> pels(data, data + count);
    for (std::uint32_t& pel : pels) pel &= 0xFFFFFFu;
    return pels;
  }

  // How many of the client's pels on the server are not of the colour (-1
  // while they cannot be read).
  int PelsNotOf(LONG colour) {
    const std::uint32_t wanted = DefaultColourTable()[static_cast<std::size_t>(colour)];
    const auto pels = ServerPels();
    if (!pels) return -1;
    int differ = 0;
    for (const std::uint32_t pel : *pels) differ += pel != wanted ? 1 : 0;
    return differ;
  }

  // Calls check until it gives true or the limit has passed, letting Qt
  // and the layer take their events meanwhile when asked to.
  static bool Until(const std::function<bool()>& check, bool processEvents,
                    std::chrono::milliseconds limit = 10s) {
    for (const auto end = std::chrono::steady_clock::now() + limit;;) {
      if (processEvents) ProcessQueueForTesting();
      if (check()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(20ms);
    }
  }

  // The layer's own window over the client: the one child of the frame's
  // X window with the client's place and size.
  bool ClientHasItsOwnWindow() {
    xcb_connection_t* c = x_.get();
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, FrameWindow()), nullptr));
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const Reply<xcb_get_geometry_reply_t> g(
          xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
      if (g && QRect(g->x, g->y, g->width, g->height) == ClientInFrame()) return true;
    }
    return false;
  }

  std::optional<XServerForTesting> server_;
  std::unique_ptr<xcb_connection_t, XcbDeleter> x_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND frame_ = 0;
  HWND client_ = 0;
};

TEST_P(OwnWindowOnX, FirstPutAfterASizeChangeCoversTheWholeClient) {
  const SizeChange& change = GetParam();
  paintColour = CLR_BLUE;
  ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
  frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_SYNCPAINT, &flags, kClass, "Own window",
                              0, 0, 1, &client_);
  ASSERT_NE(frame_, 0u);
  ASSERT_TRUE(WinSetWindowPos(frame_, 0, 100, 100, 360, 280, SWP_MOVE | SWP_SIZE | SWP_SHOW));
  ASSERT_TRUE(Until([&] { return PelsNotOf(CLR_BLUE) == 0; }, true))
      << PelsNotOf(CLR_BLUE) << " pels are not blue";
  ASSERT_TRUE(ClientHasItsOwnWindow()) << "the client is shown through Qt's backing store";

  // From here on Qt takes no events: its whole paint of the resized client
  // would hide what the first put left.
  paintColour = CLR_RED;
  const QRect outer = Client().window()->frameGeometry();
  ASSERT_TRUE(WinSetWindowPos(frame_, 0, 0, 0, outer.width() + change.dx,
                              outer.height() + change.dy, SWP_SIZE));
  const QSize grown = Client().window()->frameGeometry().size() - outer.size();
  ASSERT_EQ(grown, QSize(change.dx, change.dy)) << "the frame took another size";
  // The window manager gives the frame's window its size; the own window
  // lies in it, so its pels are put once it holds the client.
  ASSERT_TRUE(Until([&] { return ServerPels().has_value(); }, false));
  ASSERT_TRUE(WinInvalidateRect(client_, &change.update, FALSE));
  EXPECT_TRUE(Until([&] { return PelsNotOf(CLR_RED) == 0; }, false))
      << PelsNotOf(CLR_RED) << " pels of the " << Client().width() << " by " << Client().height()
      << " client are not red";
}

// The updates lie in the part of the client that stays.
INSTANTIATE_TEST_SUITE_P(
    Changes, OwnWindowOnX,
    ::testing::Values(SizeChange{"Smaller", -60, -50, RECTL{0, 0, 20, 20}},
                      SizeChange{"Larger", 80, 60, RECTL{30, 40, 70, 50}},
                      SizeChange{"WiderAndLower", 100, -40, RECTL{0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<SizeChange>& test) { return std::string(test.param.name); });

}  // namespace
