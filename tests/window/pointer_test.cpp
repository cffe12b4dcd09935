// SPDX-License-Identifier: MIT
// Pointers and icons from the AND and XOR masks.
#include <QBitmap>
#include <QCursor>
#include <QTest>

#include "platform/win/layer.h"
#include "window_fixture.h"

namespace {

// Loads pointers from the test resources and checks them as Qt shows them: a hook on WM_MOUSEMOVE
// sets the pointer, a simulated mouse move triggers it, and the client widget's cursor is then
// read back. Icons skip that path and are compared directly as images. The live pointer count is
// shared between tests, so each test that loads a pointer also destroys it.
class PointerTest : public WindowTest {
 protected:
  // The window's client, once the mouse moved over it and its WM_MOUSEMOVE
  // set the pointer on it.
  QWidget* ClientWithPointer(HPOINTER pointer) {
    CreateWindow();
    QWidget* client = ClientWidgetForTesting(client_);
    // The pointer is captured by value because the hook is still in place after this function has
    // returned. It must be set before the move below, which is what triggers it.
    SetMessageHook([pointer](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (msg == WM_MOUSEMOVE) return WinSetPointer(HWND_DESKTOP, pointer);
      return std::nullopt;
    });
    QTest::mouseMove(client, QPoint(20, 20));
    return client;
  }
};

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

TEST_F(PointerTest, LoadedPointerHasTheHotSpotCountedFromTheLowerLeft) {
  EXPECT_EQ(LivePointerCountForTesting(), 0);
  const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, module_, 6);
  ASSERT_NE(pointer, 0u);
  EXPECT_EQ(LivePointerCountForTesting(), 1);
  QWidget* client = ClientWithPointer(pointer);
  EXPECT_EQ(CurrentPointerForTesting(), pointer);
  const QCursor cursor = client->cursor();
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  // The resource counts the hot spot's y from the bottom row and Qt counts from the top. In a
  // picture 32 pels high, 29 from below is row 31 - 29 = 2 from above.
  EXPECT_EQ(cursor.hotSpot(), QPoint(2, 31 - 29));
  EXPECT_TRUE(WinDestroyPointer(pointer));
  EXPECT_EQ(LivePointerCountForTesting(), 0);
  // The handle is no longer live after the first call, so destroying it again is refused.
  EXPECT_FALSE(WinDestroyPointer(pointer));
}

TEST_F(PointerTest, MasksGiveBlackWhiteTransparentAndInverting) {
  const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, module_, 6);
  ASSERT_NE(pointer, 0u);
  QWidget* client = ClientWithPointer(pointer);
  const QCursor cursor = client->cursor();
  const QImage bitmap = cursor.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(bitmap.size(), QSize(32, 32));
  ASSERT_EQ(mask.size(), QSize(32, 32));
  // Qt's cursor: bitmap black and mask black (1, 1) is black, (0, 1) white,
  // (0, 0) transparent, (1, 0) inverting. The picture's top row holds
  // black, white, transparent, inverting; its bottom row starts black.
  struct Pel {
    int x;
    int y;
    QRgb bitmap;
    QRgb mask;
  };
  // Black stands for a set bit and white for a clear one, so {3, 0, kBlack, kWhite} is (1, 0), the
  // inverting pel, and {10, 10, kWhite, kWhite} is (0, 0), a transparent one.
  const Pel pels[] = {{0, 0, kBlack, kBlack},  {1, 0, kWhite, kBlack},  {2, 0, kWhite, kWhite},
                      {3, 0, kBlack, kWhite},  {0, 31, kBlack, kBlack}, {31, 31, kWhite, kBlack},
                      {10, 10, kWhite, kWhite}};
  for (const Pel& p : pels) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(bitmap.pixel(p.x, p.y), p.bitmap);
    EXPECT_EQ(mask.pixel(p.x, p.y), p.mask);
  }
  WinDestroyPointer(pointer);
}

TEST_F(PointerTest, UnknownPointerIsRefused) {
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, module_, 99), 0u);
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 12345));
  // The refused load must not leave a live pointer behind.
  EXPECT_EQ(LivePointerCountForTesting(), 0);
}

TEST_F(PointerTest, IconImageShowsTheMaskColours) {
  const QImage icon = pm::win::IconImage(TestResources().icons[0]);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(icon.pixel(0, 0), qRgba(0, 0, 0, 255));
  EXPECT_EQ(icon.pixel(1, 0), qRgba(255, 255, 255, 255));
  EXPECT_EQ(qAlpha(icon.pixel(2, 0)), 0);
  EXPECT_EQ(icon.pixel(0, 31), qRgba(0, 0, 0, 255));
  // The colour image has no way to say "invert", so those pels come as a second image: opaque
  // white where the screen is inverted, transparent elsewhere.
  const QImage inverting = pm::win::IconInvertingMask(TestResources().icons[0]);
  EXPECT_EQ(inverting.pixel(3, 0), qRgba(255, 255, 255, 255));
  EXPECT_EQ(qAlpha(inverting.pixel(0, 0)), 0);
}

// The program sets its pointer on every WM_MOUSEMOVE; the client's cursor
// changes only when the pointer does, or after the system's came back.
TEST_F(PointerTest, SettingTheShownPointerAgainChangesNothing) {
  const HPOINTER stick = WinLoadPointer(HWND_DESKTOP, module_, 6);
  // The same resource loaded twice must give two distinct pointers, or the step from one to the
  // other below would show no change.
  const HPOINTER other = WinLoadPointer(HWND_DESKTOP, module_, 6);
  ASSERT_NE(stick, 0u);
  ASSERT_NE(other, 0u);
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  struct CursorChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::CursorChange) ++count;
      // Returning false lets the event go on to the widget; the filter only counts.
      return false;
    }
  } changes;
  client->installEventFilter(&changes);
  HPOINTER next = stick;  // 0: the move is left unhandled
  // Captured by reference, so that the value each step assigns to next reaches the hook.
  SetMessageHook([&next](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_MOUSEMOVE) return std::nullopt;
    return next ? WinSetPointer(HWND_DESKTOP, next) : FALSE;
  });
  struct Step {
    HPOINTER pointer;
    int changes;  // cursor changes so far
  };
  // The first 0 brings the system's pointer back, which is change 3, and the second adds none. The
  // last step sets other again, the pointer the program set last, yet counts as change 4 because
  // the system's was shown in between.
  const Step steps[] = {{stick, 1}, {stick, 1}, {stick, 1}, {other, 2},
                        {other, 2}, {0, 3},     {0, 3},     {other, 4}};
  int x = 10;
  for (const Step& step : steps) {
    next = step.pointer;
    // Each step moves to a new x, so it is a real move; x has already advanced when the message
    // below prints x - 1.
    QTest::mouseMove(client, QPoint(x++, 20));
    EXPECT_EQ(changes.count, step.changes) << "at x " << x - 1;
  }
  client->removeEventFilter(&changes);
  EXPECT_TRUE(WinDestroyPointer(stick));
  EXPECT_TRUE(WinDestroyPointer(other));
}

}  // namespace
