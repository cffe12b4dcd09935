// SPDX-License-Identifier: MIT
// The standard window: creation, menu, frame decoration, mouse messages,
// closing, destruction, text and size.
#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

#include "platform/gpi/internal.h"
#include "platform/helpers/codepage.h"
#include "platform/win/menu.h"
#include "window_fixture.h"

namespace {

// Drives the window layer through its PM calls and checks the results on the Qt widgets and
// actions behind the handles, on the message queue, and on the messages the test window procedure
// has received. CreateWindow leaves the frame in frame_ and the client in client_, and the tests
// read both from there. A posted message shows first in QueuedMessagesForTesting and reaches
// SeenOf after ProcessQueueForTesting, while a sent one is in SeenOf at once. Tests therefore
// clear the queue or the seen list just before the action they measure, so that messages from
// creation do not count.
class StdWindowTest : public WindowTest {
 protected:
  // A standard window of the test class asked for and refused: no frame,
  // no client, and no frame left behind.
  void ExpectCreateMakesNoWindow() {
    ULONG flags = kStandardFrameFlags;
    // Starts at 0 so that the check below holds only if the refused call hands out no client
    // handle.
    HWND client = 0;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kTestClass, "x", 0, module_, 1,
                                 &client),
              0u);
    EXPECT_EQ(client, 0u);
    // A zero return alone would not show a frame that was built before the refusal and then
    // forgotten.
    EXPECT_TRUE(FrameWindowsForTesting().empty());
  }
};

TEST_F(StdWindowTest, ClientGetsCreateBeforeTheCallReturns) {
  std::vector<ULONG> seenInsideCreate;
  SetMessageHook([&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    // During WM_CREATE the client exists with its frame.
    if (msg == WM_CREATE) {
      // The caller has no handle yet at this point, so both lookups must already work from the
      // handle that comes with the message.
      EXPECT_NE(ClientWidgetForTesting(hwnd), nullptr);
      EXPECT_NE(FrameOfClientForTesting(hwnd), 0u);
    }
    // An empty optional means the hook gives no answer of its own, and the message is handled as
    // it would be without a hook.
    return std::nullopt;
  });
  ULONG flags = kStandardFrameFlags;
  HWND client = 0;
  frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_SYNCPAINT, &flags, kTestClass, "Title",
                              0, module_, 1, &client);
  ASSERT_NE(frame_, 0u);
  ASSERT_NE(client, 0u);
  client_ = client;
  ASSERT_FALSE(SeenMessages().empty());
  // The queue has not been run, so this message was sent from inside the creating call. It must
  // also be the very first, ahead of anything that sizing or showing the window brings.
  EXPECT_EQ(SeenMessages().front().msg, WM_CREATE);
  EXPECT_EQ(SeenMessages().front().hwnd, client);
  EXPECT_EQ(FrameOfClientForTesting(client), frame_);
  EXPECT_EQ(ClientOfFrameForTesting(frame_), client);
  // The public parent query must agree with the two test lookups above.
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame_);
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isVisible());
}

TEST_F(StdWindowTest, CreateRefusedByTheClientMakesNoWindow) {
  SetMessageHook([](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    // TRUE from WM_CREATE is how a PM window procedure refuses to be created; 0 lets creation go
    // on.
    if (msg == WM_CREATE) return TRUE;
    return std::nullopt;
  });
  ExpectCreateMakesNoWindow();
}

// Here the procedure does not refuse, but its frame is gone when WM_CREATE returns. The creating
// call has to notice that and give 0 instead of a dead handle.
TEST_F(StdWindowTest, FrameDestroyedDuringCreateMakesNoWindow) {
  SetMessageHook([](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_CREATE) {
      // The frame's handle has not been returned to anyone yet, so the hook reaches it as the
      // client's parent.
      EXPECT_TRUE(WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT)));
    }
    return std::nullopt;
  });
  ExpectCreateMakesNoWindow();
  // The client had received WM_CREATE, so it must hear WM_DESTROY, and not a second time when the
  // creating call gives up.
  EXPECT_EQ(SeenOf(WM_DESTROY).size(), 1u);
}

TEST_F(StdWindowTest, UnregisteredClassMakesNoWindow) {
  ULONG flags = kStandardFrameFlags;
  HWND client = 0;
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "NoSuchClass", "x", 0, module_, 1,
                               &client),
            0u);
}

TEST(MenuText, TildeBecomesMnemonicAndAmpersandIsDoubled) {
  struct Case {
    const char* pm;
    const char* qt;
  };
  // Qt takes a single ampersand as the mnemonic mark, so a literal one must be doubled while the
  // tilde turns into a single one: "Save & ~go" becomes "Save && &go". Text with neither mark, and
  // empty text, come through unchanged.
  constexpr Case cases[] = {
      {"~Open...", "&Open..."},      {"E~xit", "E&xit"}, {"Exit Tavolux!", "Exit Tavolux!"},
      {"Save & ~go", "Save && &go"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pm::win::MenuTextToQt(c.pm), QString(c.qt)) << c.pm;
}

TEST_F(StdWindowTest, MenuBarFollowsTheTemplate) {
  CreateWindow();
  // The cast gives null unless the frame is a QMainWindow, which the menuBar call below needs.
  auto* frame = qobject_cast<QMainWindow*>(FrameWidgetForTesting(frame_));
  ASSERT_NE(frame, nullptr);
  const QList<QAction*> bar = frame->menuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), "&File");
  EXPECT_EQ(bar[1]->text(), "E&xit");
  ASSERT_NE(bar[0]->menu(), nullptr);
  const QList<QAction*> file = bar[0]->menu()->actions();
  ASSERT_EQ(file.size(), 4);
  struct Expected {
    const char* text;
    bool separator;
    bool enabled;
  };
  // In the order of the template's File menu. The second item is disabled and the third is a
  // separator, whose text and state are not compared.
  constexpr Expected expected[] = {{"&Open...", false, true},
                                   {"&Close", false, false},
                                   {"", true, true},
                                   {"Save && &go", false, true}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(file[i]->isSeparator(), expected[i].separator);
    if (expected[i].separator) continue;
    EXPECT_EQ(file[i]->text(), expected[i].text);
    EXPECT_EQ(file[i]->isEnabled(), expected[i].enabled);
  }
  // Looking up a command id must give the very action that sits in the menu, not a copy, since
  // triggering it stands for the user's choice.
  EXPECT_EQ(MenuActionForTesting(frame_, 10), file[0]);
  EXPECT_EQ(MenuActionForTesting(frame_, 11), file[1]);
  // 0 is a real command id here, so the lookup must find its item and not take 0 to mean no id. An
  // id that no item has, such as 99, gives null.
  ASSERT_NE(MenuActionForTesting(frame_, 0), nullptr);
  EXPECT_EQ(MenuActionForTesting(frame_, 0)->text(), "&Resume");
  EXPECT_EQ(MenuActionForTesting(frame_, 99), nullptr);
}

// Resource set 0 holds what the program handed over, and nothing before
// that or after it takes them back.
TEST_F(StdWindowTest, ResourceSetZeroIsWhatTheProgramHandedOver) {
  // Makes a window from resource set 0, reports whether it got a menu and destroys it again. It
  // also checks that a pointer from the same set loads exactly when the menu does, so both kinds
  // of resource follow the hand-over together.
  const auto menuOfNewWindow = [this] {
    ULONG flags = kStandardFrameFlags;
    HWND client = 0;
    // NULLHANDLE in place of the module is what selects set 0.
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kTestClass, "Set 0", 0,
                                          NULLHANDLE, 1, &client);
    const bool hasMenu = MenuActionForTesting(frame, 10) != nullptr;
    const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 6);
    EXPECT_EQ(pointer != 0, hasMenu);
    WinDestroyPointer(pointer);
    WinDestroyWindow(frame);
    return hasMenu;
  };
  EXPECT_FALSE(menuOfNewWindow());
  WinSetProgramResources(&TestResources());
  EXPECT_TRUE(menuOfNewWindow());
  // A null set takes the resources back, and windows made from then on have no menu.
  WinSetProgramResources(nullptr);
  EXPECT_FALSE(menuOfNewWindow());
  // WinTerminate takes them back too.
  WinSetProgramResources(&TestResources());
  WinTerminate(hab_);
  // WinTerminate ended the old anchor block and queue, so new ones go into the fixture's members,
  // where the later calls look for them.
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  // Without a registered class no window would be made at all, and the missing menu below would
  // prove nothing about the resources.
  ASSERT_TRUE(WinRegisterClass(hab_, kTestClass, TestWindowProc, 0, 0));
  EXPECT_FALSE(menuOfNewWindow());
}

// The bar itself may hold commands, separators and disabled submenus, built
// as a menu's items are.
TEST_F(StdWindowTest, MenuBarItemsAreBuiltAsMenuItemsAre) {
  // Static storage keeps the tables alive for as long as the resource module made from them may be
  // read.
  static constexpr std::array<MenuItemTemplate, 1> kLaterItems{{{41, MIS_TEXT, 0, "Soon", {}}}};
  static constexpr std::array<MenuItemTemplate, 3> kBarItems{{
      {30, MIS_TEXT, 0, "~Now", {}},
      {-1, MIS_SEPARATOR, 0, nullptr, {}},
      {0, MIS_TEXT | MIS_SUBMENU, MIA_DISABLED, "~Later", kLaterItems},
  }};
  static constexpr std::array<MenuTemplate, 1> kMenus{{{1, 437, kBarItems}}};
  static const ResourceSet kSet{kMenus, {}, {}, {}};
  // FCF_MENU asks for the menu with the resource id given to the call, 1, which is the id of the
  // one menu in kMenus.
  ULONG flags = FCF_TITLEBAR | FCF_MENU;
  frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kTestClass, "Bar", 0,
                              ResourceModuleForTesting(kSet), 1, &client_);
  auto* frame = qobject_cast<QMainWindow*>(FrameWidgetForTesting(frame_));
  ASSERT_NE(frame, nullptr);
  const QList<QAction*> bar = frame->menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0]->text(), "&Now");
  // A command placed directly on the bar is a plain action with no menu behind it.
  EXPECT_EQ(bar[0]->menu(), nullptr);
  EXPECT_TRUE(bar[1]->isSeparator());
  ASSERT_NE(bar[2]->menu(), nullptr);
  EXPECT_EQ(bar[2]->text(), "&Later");
  // For a submenu, MIA_DISABLED is looked for on the menu itself and not on the action that opens
  // it.
  EXPECT_FALSE(bar[2]->menu()->isEnabled());
  // An item inside a disabled submenu can still be found by its id. value(0) gives null for an
  // empty list, where indexing would fail outright.
  EXPECT_EQ(MenuActionForTesting(frame_, 41), bar[2]->menu()->actions().value(0));
  ClearQueueForTesting();
  bar[0]->trigger();
  const auto queued = QueuedMessagesForTesting();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].hwnd, client_);
  EXPECT_EQ(queued[0].msg, WM_COMMAND);
  EXPECT_EQ(SHORT1FROMMP(queued[0].mp1), 30);
}

// The menu bar is made without plugin folders, which come back at once; its
// icon (the button for menus that do not fit) is the style's own, pel for
// pel, as read with the folders in place.
TEST_F(StdWindowTest, TheMenuBarLeavesThePluginFoldersAndHasTheStylesIcon) {
  // Taken before the window exists, so that the list after creation can be compared with it entry
  // by entry and in order. An empty list would make that comparison meaningless.
  const QStringList folders = QCoreApplication::libraryPaths();
  ASSERT_FALSE(folders.isEmpty());
  CreateWindow();
  EXPECT_EQ(QCoreApplication::libraryPaths(), folders);
  auto* frame = qobject_cast<QMainWindow*>(FrameWidgetForTesting(frame_));
  ASSERT_NE(frame, nullptr);
  // This is the object name Qt itself gives the extension button of a menu bar.
  const auto* more = frame->menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(more, nullptr);
  // Asked of the style now, with the plugin folders back in place, to get the icon an ordinary
  // menu bar would have.
  const QIcon expected =
      frame->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, frame);
  const QImage shown = more->icon().pixmap(QSize(16, 16)).toImage();
  // Two null images compare equal, so an icon that failed to load on both sides would pass without
  // this check.
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown, expected.pixmap(QSize(16, 16)).toImage());
}

TEST_F(StdWindowTest, ChoosingAMenuItemPostsItsCommand) {
  CreateWindow();
  ClearQueueForTesting();
  const SHORT ids[] = {10, 20, 0};
  for (const SHORT id : ids) {
    QAction* action = MenuActionForTesting(frame_, id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
  }
  // Posted, not sent: nothing reached the window yet.
  EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
  // Three triggers must leave exactly three messages, in the order the items were chosen and each
  // addressed to the client, not to the frame.
  const auto queued = QueuedMessagesForTesting();
  ASSERT_EQ(queued.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(queued[i].hwnd, client_);
    EXPECT_EQ(queued[i].msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(queued[i].mp1), static_cast<USHORT>(ids[i]));
  }
  ProcessQueueForTesting();
  EXPECT_EQ(SeenOf(WM_COMMAND).size(), 3u);
}

TEST_F(StdWindowTest, FrameHasMinimiseButNoMaximiseButton) {
  CreateWindow();
  // These are the hints the frame asks for, so the result does not depend on what a window manager
  // chooses to draw.
  const Qt::WindowFlags flags = FrameWidgetForTesting(frame_)->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(FrameWidgetForTesting(frame_)->windowIcon().isNull());
}

TEST_F(StdWindowTest, ShellPositionGivesTheClientAFirstSize) {
  CreateWindow();
  const QWidget* client = ClientWidgetForTesting(client_);
  // No size was given at creation. The 640 by 480 is the client's own, with the menu bar and the
  // decoration added outside it.
  EXPECT_EQ(client->size(), QSize(640, 480));
  // Without tracking, Qt reports mouse moves only while a button is held, and the client would
  // miss plain movement.
  EXPECT_TRUE(client->hasMouseTracking());
}

TEST_F(StdWindowTest, ButtonsArePostedInPmCoordinates) {
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  ClearQueueForTesting();
  QTest::mousePress(client, Qt::LeftButton, {}, QPoint(5, 0));
  QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(5, 0));
  QTest::mousePress(client, Qt::RightButton, {}, QPoint(7, client->height() - 1));
  QTest::mouseRelease(client, Qt::RightButton, {}, QPoint(7, client->height() - 1));
  EXPECT_TRUE(SeenOf(WM_BUTTON1UP).empty());
  struct Expected {
    ULONG msg;
    USHORT x;
    USHORT y;
  };
  // PM counts y upwards from the bottom row and Qt downwards from the top, so y becomes height - 1
  // - y. In a client 480 high, Qt's row 0 becomes 479 and row 479 becomes 0.
  const USHORT top = static_cast<USHORT>(client->height() - 1);
  const Expected expected[] = {{WM_BUTTON1DOWN, 5, top},
                               {WM_BUTTON1UP, 5, top},
                               {WM_BUTTON2DOWN, 7, 0},
                               {WM_BUTTON2UP, 7, 0}};
  const auto queued = QueuedMessagesForTesting();
  ASSERT_EQ(queued.size(), std::size(expected));
  for (std::size_t i = 0; i < queued.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(queued[i].hwnd, client_);
    EXPECT_EQ(queued[i].msg, expected[i].msg);
    EXPECT_EQ(SHORT1FROMMP(queued[i].mp1), expected[i].x);
    EXPECT_EQ(SHORT2FROMMP(queued[i].mp1), expected[i].y);
  }
}

TEST_F(StdWindowTest, DoubleClickGivesTwoReleases) {
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  ClearQueueForTesting();
  // The events Qt gives a widget for a double click.
  const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                   QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
  for (const QEvent::Type type : sequence) {
    const QPointF at(10, 10);
    // The buttons argument is the state after the event, so it is empty for a release although the
    // left button caused it.
    QMouseEvent event(type, at, client->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(client, &event);
  }
  std::vector<ULONG> messages;
  for (const QMSG& qmsg : QueuedMessagesForTesting()) messages.push_back(qmsg.msg);
  EXPECT_EQ(messages,
            (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
}

TEST_F(StdWindowTest, MouseMoveIsSentAtOnce) {
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  SeenMessages().clear();
  QTest::mouseMove(client, QPoint(3, 4));
  // Read without running the queue, which is what shows that the move was sent and not posted.
  const auto moves = SeenOf(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(SHORT1FROMMP(moves.back().mp1), 3);
  // Row 4 from the top in a client 480 high is 475 from the bottom.
  EXPECT_EQ(SHORT2FROMMP(moves.back().mp1), client->height() - 1 - 4);
}

TEST_F(StdWindowTest, CloseOfTheFrameGoesToTheClientAndEndsTheLoop) {
  CreateWindow();
  ClearQueueForTesting();
  SeenMessages().clear();
  // Closing is only a request: the frame must not hide or delete itself, because the client
  // decides what follows.
  FrameWidgetForTesting(frame_)->close();
  // The frame stays; the client heard WM_CLOSE and its default posted WM_QUIT.
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isVisible());
  ASSERT_EQ(SeenOf(WM_CLOSE).size(), 1u);
  QMSG qmsg{};
  // WinGetMsg returns FALSE only when the message it takes is WM_QUIT, which is what ends a PM
  // message loop.
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
}

// With no client left to hear WM_CLOSE, the frame has to bring about WM_QUIT itself, or closing it
// would leave the loop running.
TEST_F(StdWindowTest, CloseOfAFrameWithoutClientStillEndsTheLoop) {
  CreateWindow();
  ASSERT_TRUE(WinDestroyWindow(client_));
  ClearQueueForTesting();
  FrameWidgetForTesting(frame_)->close();
  QMSG qmsg{};
  QTimer::singleShot(0, [] { WinPostMsg(0, WM_USER, 0, 0); });  // ends a wait if nothing came
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  // The message names the frame, since the client's handle is dead by now.
  EXPECT_EQ(qmsg.hwnd, frame_);
}

TEST_F(StdWindowTest, DestroySendsDestroyToTheClientAndRemovesTheWidgets) {
  CreateWindow();
  // QPointer turns null when the widget is deleted, so it can be asked afterwards, where a plain
  // pointer would dangle.
  QPointer<QWidget> frameWidget = FrameWidgetForTesting(frame_);
  SeenMessages().clear();
  ASSERT_TRUE(WinDestroyWindow(frame_));
  ASSERT_EQ(SeenOf(WM_DESTROY).size(), 1u);
  EXPECT_EQ(SeenOf(WM_DESTROY)[0].hwnd, client_);
  // Destroyed from outside its own event handling, the widget goes before the call returns,
  // without waiting for the message loop.
  EXPECT_TRUE(frameWidget.isNull());
  EXPECT_EQ(ClientWidgetForTesting(client_), nullptr);
  // The handle died with the window, so destroying it again fails and sends nothing more.
  EXPECT_FALSE(WinDestroyWindow(frame_));
  frame_ = 0;
}

TEST_F(StdWindowTest, WindowDestroyedFromItsOwnCloseIsDeletedAfterwards) {
  CreateWindow();
  SetMessageHook([this](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_CLOSE) return std::nullopt;
    // Qt is still inside this widget's close() here. Deleting the widget now would return into a
    // dead object, so only the handle may end at once.
    EXPECT_TRUE(WinDestroyWindow(frame_));
    return 0;
  });
  QPointer<QWidget> frameWidget = FrameWidgetForTesting(frame_);
  frameWidget->close();
  // The handle is already unknown although the widget may still exist.
  EXPECT_EQ(FrameWidgetForTesting(frame_), nullptr);
  EXPECT_EQ(SeenOf(WM_DESTROY).size(), 1u);
  // The widget goes once the message loop waits again.
  ClearQueueForTesting();
  // The message is posted from a timer and not directly, so that WinGetMsg finds an empty queue
  // and really has to wait. That wait is when the widget is deleted.
  QTimer::singleShot(0, [this] { WinPostMsg(0, WM_USER, 0, 0); });
  QMSG qmsg{};
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, 0, 0, 0));
  EXPECT_TRUE(frameWidget.isNull());
  frame_ = 0;
}

TEST_F(StdWindowTest, WindowTextGoesThroughCodePage850) {
  CreateWindow();
  // 0x82 is e acute and 0x9C the pound sign in code page 850.
  ASSERT_TRUE(WinSetWindowText(frame_, "Caf\x82 \x9C"));
  EXPECT_EQ(FrameWidgetForTesting(frame_)->windowTitle(), QString::fromUtf8("Café £"));
  // Room for four bytes and the terminating null. The text has six, so the query cuts it and
  // returns the 4 bytes copied, not the full length.
  char buffer[5];
  EXPECT_EQ(WinQueryWindowText(frame_, sizeof buffer, buffer), 4);
  EXPECT_STREQ(buffer, "Caf\x82");
  char whole[32];
  EXPECT_EQ(WinQueryWindowText(frame_, sizeof whole, whole), 6);
  EXPECT_STREQ(whole, "Caf\x82 \x9C");
}

// Window texts of any length and bytes: the title bar shows at most a
// bounded part of the text (counted in characters, never half a UTF-8
// sequence), control characters as blanks and every character as the
// queue's code page reads it; the window keeps the whole text.
TEST_F(StdWindowTest, TitleBarShowsABoundedPrintablePartOfAnyText) {
  const QString e = QString::fromUtf8("\u00e9");  // 0x82 in code page 850
  std::string upper;                              // every byte above ASCII
  QString upperShown;
  // Builds the text and its expected title side by side, one byte and one character at a time,
  // over all 128 values from 0x80 to 0xFF.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    upper += static_cast<char>(byte);
    upperShown += QString::fromStdU32String(std::u32string(1, pm::Cp850ToUnicode(byte)));
  }
  std::string euros;  // 1,001 characters of three bytes
  // 3,003 bytes in all. The first 3,000 are exactly 1,000 characters and fit the bound, while the
  // whole text is one character over, so a bound counted in bytes would fail both cases.
  for (int i = 0; i < 1001; ++i) euros += "\xE2\x82\xAC";
  struct Case {
    const char* name;
    std::string text;
    QString shown;
    ULONG codePage = 850;
  };
  // clang-format off
  const Case cases[] = {
      {"huge", std::string(3'000'000, '\x82'), e.repeated(1000) + "..."},
      {"at the bound", std::string(1000, 'x'), QString(1000, u'x')},
      {"one past it", std::string(1001, 'x'), QString(1000, u'x') + "..."},
      {"control characters", "A\tB\x01" "C\x1b[31mD\x7f\r", "A B C [31mD  "},
      {"bytes that are no UTF-8", upper, upperShown},
      {"Qt's placeholder", "Draft [*] and [*][*]", "Draft [*] and [*][*]"},
      {"UTF-8", "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquotes\xE2\x80\x9D",
       QString::fromUtf8("Café — “quotes”"), 1208},
      {"UTF-8 at the bound", euros.substr(0, 3000), QString(1000, u'\u20AC'), 1208},
      {"UTF-8 one character past it", euros, QString(1000, u'\u20AC') + "...", 1208},
      {"invalid UTF-8", "a\xE2\x82 b\xFF", QString::fromUtf8("a\uFFFD b\uFFFD"), 1208},
      {"four-byte characters", "\xF0\x9F\x98\x80!", QString::fromUtf8("\U0001F600!"), 1208},
      {"UTF-8 bytes read as 850", "Caf\xC3\xA9", QString::fromUtf8("Caf├®")},
  };
  // clang-format on
  CreateWindow();
  QWidget* frame = FrameWidgetForTesting(frame_);
  // In the control character case each such byte gives one blank: tab, 0x01, escape, 0x7F and
  // carriage return become five, and the printable "[31m" after the escape stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the text, because the queue's code page decides how the bytes are read.
    ASSERT_TRUE(WinSetCp(hmq_, c.codePage));
    ASSERT_TRUE(WinSetWindowText(frame_, c.text.c_str()));
    ProcessQueueForTesting();
    ASSERT_NE(frame->windowHandle(), nullptr);
    // Read from the native window and not from windowTitle(), because Qt treats "[*]" in a
    // widget's title as a placeholder for the modified mark. This is the title after that step.
    EXPECT_EQ(frame->windowHandle()->title(), c.shown);
    // One byte more than the text for the terminating null. Comparing through c_str() below leaves
    // that byte out again.
    std::string whole(c.text.size() + 1, '\0');
    EXPECT_EQ(WinQueryWindowText(frame_, static_cast<LONG>(whole.size()), whole.data()),
              static_cast<LONG>(c.text.size()));
    EXPECT_EQ(whole.c_str(), c.text);
    EXPECT_TRUE(frame->windowHandle()->isVisible());
  }
  // The text given at creation is bounded the same way.
  ASSERT_TRUE(WinSetCp(hmq_, 850));
  // The old frame goes first, since CreateWindow puts the new handle into frame_.
  ASSERT_TRUE(WinDestroyWindow(frame_));
  const std::string huge(5000, 'T');
  CreateWindow(kStandardFrameFlags, huge.c_str());
  EXPECT_EQ(FrameWidgetForTesting(frame_)->windowHandle()->title(), QString(1000, u'T') + "...");
}

// The queue's code page: 850 until set, 850 or 1208 only. In UTF-8 a window
// text asked for into a short buffer ends with a whole character.
TEST_F(StdWindowTest, QueueCodePageAndShortBuffers) {
  EXPECT_EQ(WinQueryCp(hmq_), 850u);
  // A page other than the two allowed ones is refused, and so is a queue handle of 0. Asking for
  // the code page of queue 0 gives 0.
  EXPECT_FALSE(WinSetCp(hmq_, 437));
  EXPECT_FALSE(WinSetCp(0, 1208));
  EXPECT_EQ(WinQueryCp(0), 0u);
  ASSERT_TRUE(WinSetCp(hmq_, 1208));
  EXPECT_EQ(WinQueryCp(hmq_), 1208u);
  CreateWindow();
  ASSERT_TRUE(WinSetWindowText(frame_, "a\xE2\x82\xAC\xC3\xA9"));
  // The text is 1 + 3 + 2 = 6 bytes and each length includes the terminating null. Length 4 leaves
  // 3 bytes, which would split the three-byte character, so only "a" is kept; length 5 leaves 4
  // and takes it whole; length 7 holds everything.
  for (const auto& [length, kept] :
       {std::pair{2, "a"}, std::pair{3, "a"}, std::pair{4, "a"}, std::pair{5, "a\xE2\x82\xAC"},
        std::pair{6, "a\xE2\x82\xAC"}, std::pair{7, "a\xE2\x82\xAC\xC3\xA9"}}) {
    char buffer[8];
    EXPECT_EQ(WinQueryWindowText(frame_, length, buffer), static_cast<LONG>(std::strlen(kept)))
        << length;
    EXPECT_STREQ(buffer, kept) << length;
  }
  ASSERT_TRUE(WinSetCp(hmq_, 850));
}

TEST_F(StdWindowTest, SizingKeepsTheLowerLeftCornerAndSendsSize) {
  CreateWindow();
  SWP before{};
  ASSERT_TRUE(WinQueryWindowPos(frame_, &before));
  SeenMessages().clear();
  // Only SWP_SIZE is given, so the 0, 0 for the position must be ignored. PM places a window by
  // its lower edge and Qt by its upper one, so a change of height means moving the Qt window to
  // keep y.
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 600, 400, SWP_SIZE));
  SWP after{};
  ASSERT_TRUE(WinQueryWindowPos(frame_, &after));
  EXPECT_EQ(after.cx, 600);
  EXPECT_EQ(after.cy, 400);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  const auto sizes = SeenOf(WM_SIZE);
  // The size message arrives without running the queue. Several may come while the layout settles,
  // so the last one is compared with the client's final size.
  ASSERT_FALSE(sizes.empty());
  const QWidget* client = ClientWidgetForTesting(client_);
  EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), client->width());
  EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), client->height());
  // The outer size takes the title bar, the menu bar and the borders.
  const QWidget* frame = FrameWidgetForTesting(frame_);
  // What the decoration adds in height, less the title bar, leaves the top and bottom borders
  // together. If the frame is 28 higher than its inside and the title bar is 20, they come to 8.
  const int borders = frame->frameGeometry().height() - frame->geometry().height() -
                      WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  EXPECT_EQ(client->height(), 400 - WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) -
                                  WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) - borders);
  EXPECT_EQ(frame->frameGeometry().width(), 600);
}

TEST_F(StdWindowTest, SystemValuesMeasureTheRealDecoration) {
  CreateWindow();
  auto* frame = qobject_cast<QMainWindow*>(FrameWidgetForTesting(frame_));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), frame->menuBar()->height());
  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 0);
  const QRect outer = frame->frameGeometry();
  const QRect inner = frame->geometry();
  // The space above the inside holds the title bar and one border, and the border is taken as half
  // of what the sides add in width. With 24 above and 8 at the sides, the title bar is 24 - 4 =
  // 20.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR),
            inner.y() - outer.y() - (outer.width() - inner.width()) / 2);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screen.width());
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), screen.height());
}

// A window procedure that destroys a window again from its WM_DESTROY:
// every window still hears WM_DESTROY once, and both windows go.
TEST_F(StdWindowTest, DestroyingAgainFromDestroyEndsBothWindowsOnce) {
  enum class Target { Frame, Client };
  struct Case {
    Target destroyed;    // what the test destroys
    Target fromDestroy;  // what the client's WM_DESTROY destroys
  };
  // Every pairing of the window destroyed first with the window destroyed again from inside
  // WM_DESTROY.
  constexpr Case cases[] = {{Target::Client, Target::Frame},
                            {Target::Client, Target::Client},
                            {Target::Frame, Target::Frame},
                            {Target::Frame, Target::Client}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.destroyed) << " then " << static_cast<int>(c.fromDestroy));
    CreateWindow();
    const HWND frame = frame_;
    const HWND client = client_;
    const HWND again = c.fromDestroy == Target::Frame ? frame : client;
    // The hook acts on each WM_DESTROY, so a window not yet marked as going would be sent the
    // message again from here, without end.
    SetMessageHook([again](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (msg == WM_DESTROY) WinDestroyWindow(again);
      return std::nullopt;
    });
    SeenMessages().clear();
    // The outer call reports success even where the nested one has already taken the window away.
    EXPECT_TRUE(WinDestroyWindow(c.destroyed == Target::Frame ? frame : client));
    // Removed before the clean-up below, so that destroying a remaining frame does not call the
    // hook.
    SetMessageHook(nullptr);
    EXPECT_EQ(SeenOf(WM_DESTROY).size(), 1u);
    // Destroying the client alone leaves the frame, unless the client's
    // WM_DESTROY destroyed that too.
    const bool frameLeft = c.destroyed == Target::Client && c.fromDestroy == Target::Client;
    EXPECT_EQ(WidgetForTesting(frame) != nullptr, frameLeft);
    EXPECT_EQ(WidgetForTesting(client), nullptr);
    if (frameLeft) {
      EXPECT_TRUE(WinDestroyWindow(frame));
    }
    EXPECT_TRUE(FrameWindowsForTesting().empty());
    frame_ = 0;
  }
}

// Sizes from a presentation file reach WinSetWindowPos unchecked. Whatever
// is asked, the frame keeps its lower-left corner, and it never grows beyond
// the largest bitmap the layer paints its client through.
TEST_F(StdWindowTest, AnySizeKeepsTheLowerLeftCornerAndStaysBounded) {
  struct Case {
    LONG cx;
    LONG cy;
    bool exact;  // the frame comes out as asked
    bool huge;   // tried on a hidden frame, so that no huge backing store is painted
  };
  constexpr Case cases[] = {
      {600, 400, true, false},   {0, 0, false, false},
      {-7, -3, false, false},    {32767, 32767, false, true},
      {32767, 300, false, true}, {2'000'000'000, 2'000'000'000, false, true},
  };
  for (const bool visible : {true, false}) {
    ULONG flags = kStandardFrameFlags;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, visible ? WS_VISIBLE : 0, &flags, kTestClass, "Sizes",
                                0, module_, 1, &client_);
    ASSERT_NE(frame_, 0u);
    ProcessQueueForTesting();
    // A corner away from 0, 0 makes it visible if a later call moves the frame to the position it
    // was told to ignore.
    ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 30, 40, 500, 300, SWP_MOVE | SWP_SIZE));
    const QWidget* frame = FrameWidgetForTesting(frame_);
    for (const Case& c : cases) {
      // The shown frame takes the ordinary sizes and the hidden one the huge sizes, so each case
      // runs once.
      if (c.huge == visible) continue;
      SCOPED_TRACE(::testing::Message() << c.cx << " by " << c.cy << (visible ? " shown" : ""));
      SWP before{};
      // Read again for each case, because a tall frame before it may have brought the lower edge
      // down.
      ASSERT_TRUE(WinQueryWindowPos(frame_, &before));
      ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, c.cx, c.cy, SWP_SIZE));
      ProcessQueueForTesting();
      SWP after{};
      ASSERT_TRUE(WinQueryWindowPos(frame_, &after));
      EXPECT_EQ(after.x, before.x);
      // A frame taller than the room above its lower edge comes down to
      // keep its top on the screen.
      const LONG screen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
      // On a screen 600 high with the lower edge at 40, a height of 560 just fits and y stays. A
      // height of 580 would reach 620, so y becomes 20 and the top lies at 600.
      if (before.y + after.cy <= screen)
        EXPECT_EQ(after.y, before.y);
      else
        EXPECT_EQ(after.y + after.cy, screen);
      if (c.exact) {
        EXPECT_EQ(after.cx, c.cx);
        EXPECT_EQ(after.cy, c.cy);
      }
      const QSize inner = frame->geometry().size();
      // Widened before multiplying, since two large sides could overflow an int. The bound applies
      // to the inside of the frame, without the decoration.
      EXPECT_LE(std::int64_t{inner.width()} * inner.height(), pm::kMaxBitmapPels);
    }
    ASSERT_TRUE(WinDestroyWindow(frame_));
    frame_ = 0;
  }
}

// Sizes that leave no room for the menu bar, as a presentation without a
// size entry or with a wrapped or tiny one asks: the frame keeps its
// smallest size, stays shown with the whole of its menu bar, and its menu
// still gives commands. A usual size afterwards comes out as asked.
TEST_F(StdWindowTest, SmallSizesKeepTheFrameShownWithItsWholeMenuBar) {
  CreateWindow();
  auto* frame = qobject_cast<QMainWindow*>(FrameWidgetForTesting(frame_));
  ASSERT_NE(frame, nullptr);
  ProcessQueueForTesting();
  const SIZEL least = WinQueryMinimumFrameSize(frame_);
  const LONG decorationWidth = frame->frameGeometry().width() - frame->geometry().width();
  EXPECT_GE(least.cx, frame->menuBar()->sizeHint().width() + decorationWidth);
  // Besides the title bar and the menu bar, the smallest height leaves at least 32 pels.
  EXPECT_GE(least.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                          WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) + 32);
  // A client handle and a null handle have no smallest frame size, and the query gives 0 for them.
  EXPECT_EQ(WinQueryMinimumFrameSize(client_).cx, 0);
  EXPECT_EQ(WinQueryMinimumFrameSize(0).cy, 0);

  // Zero, negative and tiny values, down to the lowest 32-bit number. That one is written as a
  // subtraction because 2,147,483,648 without its sign does not fit the type.
  constexpr SIZEL kSizes[] = {
      {0, 400}, {0, 0},       {-1, -1},  {1, 1},
      {2, 100}, {-32768, 47}, {100, -5}, {-2'147'483'647 - 1, -2'147'483'647 - 1}};
  for (const SIZEL& asked : kSizes) {
    SCOPED_TRACE(::testing::Message() << asked.cx << " by " << asked.cy);
    ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, asked.cx, asked.cy, SWP_SIZE));
    ProcessQueueForTesting();
    SWP after{};
    ASSERT_TRUE(WinQueryWindowPos(frame_, &after));
    // Width and height are raised separately: 0 by 400 gets the smallest width but keeps 400 if
    // that is not below the smallest height.
    EXPECT_EQ(after.cx, std::max(asked.cx, least.cx));
    EXPECT_EQ(after.cy, std::max(asked.cy, least.cy));
    ASSERT_NE(frame->windowHandle(), nullptr);
    EXPECT_TRUE(frame->windowHandle()->isVisible());
    // Qt sets this attribute on a widget whose size the window system cannot show, such as an
    // empty one, and then keeps its native window hidden.
    EXPECT_FALSE(frame->testAttribute(Qt::WA_OutsideWSRange));
    // Every item of the menu bar lies whole inside the bar.
    const QMenuBar* bar = frame->menuBar();
    for (QAction* item : bar->actions()) {
      // An item that the bar has no room for would have an empty place or one reaching beyond the
      // bar's edge.
      const QRect place = bar->actionGeometry(item);
      EXPECT_FALSE(place.isEmpty()) << item->text().toStdString();
      EXPECT_TRUE(bar->rect().contains(place)) << item->text().toStdString();
    }
    ClearQueueForTesting();
    MenuActionForTesting(frame_, 20)->trigger();
    ProcessQueueForTesting();
    ASSERT_FALSE(SeenOf(WM_COMMAND).empty());
    // Earlier rounds leave their commands in the seen list, so the last entry is the one to read.
    EXPECT_EQ(SHORT1FROMMP(SeenOf(WM_COMMAND).back().mp1), 20);
  }
  // The small sizes must leave no lasting limit behind, so an ordinary size is taken exactly
  // again.
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 600, 400, SWP_SIZE));
  SWP usual{};
  ASSERT_TRUE(WinQueryWindowPos(frame_, &usual));
  EXPECT_EQ(usual.cx, 600);
  EXPECT_EQ(usual.cy, 400);
}

}  // namespace
