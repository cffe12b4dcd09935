// SPDX-License-Identifier: MIT
// The clients' own X windows and the connection they are drawn through.
// Everything runs on the main thread: the connection's socket wakes Qt's
// event loop, which takes its exposures and errors as it waits.
#include "platform/win/own_window.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include "platform/win/xcb_calls.h"

namespace pm::win {

namespace {

// How many refused frames' windows are kept: a program has a few frames,
// and a window the server has destroyed may lend its id to a new one, so
// the oldest refusal is forgotten (and tried once more) past that.
constexpr std::size_t kRefusedKept = 8;

}  // namespace

struct OwnConnection {
  std::shared_ptr<void> hold;  // owns the xcb connection
  xcb_connection_t* connection = nullptr;
  xcb_visualid_t visual = 0;  // the screen's: 24 bits deep, 32 a pel, 8:8:8
  std::unique_ptr<QSocketNotifier> readable;
  QMetaObject::Connection idle;
  std::map<xcb_window_t, OwnWindow*> windows;
  // Frames' X windows where no own window could be made (another visual,
  // no shared memory for its size), newest last: not tried again on every
  // paint.
  std::deque<xcb_window_t> refused;
  ~OwnConnection() { QObject::disconnect(idle); }
};

struct OwnWindow {
  std::shared_ptr<OwnConnection> owner;
  xcb_window_t window = 0;
  xcb_window_t parent = 0;  // the frame's X window it lies in
  xcb_gcontext_t gc = 0;
  QRect place;  // in the frame's window
  xcb_shm_seg_t segment = 0;
  void* shared = nullptr;
  QImage image;  // over the shared pels
  bool mapped = false;
  bool fresh = true;
  // The server reads the shared pels when it carries out a put, so they
  // are not written again before a round trip has followed the last one.
  bool putPending = false;
};

namespace {

// Waits until the server has carried out every request sent (a round
// trip): its pels are then free to be written again.
void WaitForServer(OwnWindow& window) {
  if (!window.putPending) return;
  xcb_connection_t* c = window.owner->connection;
  XcbReply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  window.putPending = false;
}

void PutRect(OwnWindow& window, const QRect& rect) {
  const QRect r = rect.intersected(window.image.rect());
  if (r.isEmpty()) return;
  xcb_shm_put_image(window.owner->connection, window.window, window.gc,
                    static_cast<std::uint16_t>(window.image.width()),
                    static_cast<std::uint16_t>(window.image.height()),
                    static_cast<std::uint16_t>(r.x()), static_cast<std::uint16_t>(r.y()),
                    static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height()),
                    static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()), 24,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, window.segment, 0);
  window.putPending = true;
}

// The round trip after a put is made once the event loop is idle, so that
// the next paint finds its pels free without waiting.
void WaitForServerLater(OwnWindow& window) {
  const std::weak_ptr<OwnConnection> owner = window.owner;
  const xcb_window_t id = window.window;
  QTimer::singleShot(0, [owner, id] {
    const std::shared_ptr<OwnConnection> connection = owner.lock();
    if (!connection) return;
    const auto found = connection->windows.find(id);
    if (found != connection->windows.end()) WaitForServer(*found->second);
  });
}

// Takes what the server has sent: exposures are put again from the image;
// errors (a window gone with its frame) and everything else are dropped.
// Runs each time the event loop is about to wait, where mostly nothing has
// come: the connection is flushed only after a put.
void TakeEvents(OwnConnection& connection) {
  bool put = false;
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection.connection)) {
    const XcbReply<xcb_generic_event_t> event(raw);
    if ((event->response_type & 0x7F) != XCB_EXPOSE) continue;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(raw);
    const auto found = connection.windows.find(expose->window);
    if (found == connection.windows.end() || !found->second->mapped) continue;
    PutRect(*found->second, QRect(expose->x, expose->y, expose->width, expose->height));
    WaitForServerLater(*found->second);
    put = true;
  }
  if (put) xcb_flush(connection.connection);
}

// The screen's visual when it is the one the layer writes: 24 bits deep,
// 32-bit pels, red, green and blue in 8 bits each from the top; else 0.
xcb_visualid_t DirectVisual(const xcb_setup_t& setup, const xcb_screen_t& screen) {
  if (screen.root_depth != 24) return 0;
  bool pelsOf32 = false;
  for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem;
       xcb_format_next(&formats))
    if (formats.data->depth == 24) pelsOf32 = formats.data->bits_per_pixel == 32;
  if (!pelsOf32 || setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return 0;
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
       xcb_depth_next(&depths)) {
    if (depths.data->depth != 24) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t& v = *visuals.data;
      if (v.visual_id == screen.root_visual && v._class == XCB_VISUAL_CLASS_TRUE_COLOR &&
          v.red_mask == 0xFF0000u && v.green_mask == 0xFF00u && v.blue_mask == 0xFFu)
        return v.visual_id;
    }
  }
  return 0;
}

// Shared pels of the size for the window: attached by the server, and
// marked to go once both sides have let them go.
bool MakeSharedImage(OwnWindow& window, const QSize& size) {
  xcb_connection_t* c = window.owner->connection;
  const std::size_t bytes =
      static_cast<std::size_t>(size.width()) * 4 * static_cast<std::size_t>(size.height());
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* shared = shmat(id, nullptr, 0);
  if (shared == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  XcbReply<xcb_generic_error_t> error(
      xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(id), 0)));
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    shmdt(shared);
    return false;
  }
  window.segment = segment;
  window.shared = shared;
  window.image = QImage(static_cast<uchar*>(shared), size.width(), size.height(),
                        static_cast<qsizetype>(size.width()) * 4, QImage::Format_RGB32);
  return true;
}

void DropSharedImage(OwnWindow& window) {
  if (!window.shared) return;
  WaitForServer(window);
  window.image = QImage();
  xcb_shm_detach(window.owner->connection, window.segment);
  shmdt(window.shared);
  window.shared = nullptr;
  window.segment = 0;
}

// The frame's X window and the client's place in it, when the frame shows
// one pel per pel; the client's size is kept to what the server's
// requests can carry.
struct ClientPlace {
  xcb_window_t parent = 0;
  QRect place;
  bool exposed = false;  // the frame is on the screen
};

std::optional<ClientPlace> PlaceOf(QWidget& client) {
  QWidget* top = client.window();
  QWindow* handle = top != nullptr ? top->windowHandle() : nullptr;
  if (handle == nullptr || !client.isVisible() || handle->devicePixelRatio() != 1.0)
    return std::nullopt;
  const QRect place(client.mapTo(top, QPoint(0, 0)), client.size());
  if (place.isEmpty() || place.width() > 0x7FFF || place.height() > 0x7FFF) return std::nullopt;
  // The window's own id: the widget's may still name the X window Qt had
  // before a change of the frame's flags made it anew.
  return ClientPlace{static_cast<xcb_window_t>(handle->winId()), place, handle->isExposed()};
}

OwnWindowPtr MakeOwnWindow(const std::shared_ptr<OwnConnection>& owner, const ClientPlace& at) {
  xcb_connection_t* c = owner->connection;
  // Drawn only where the frame's window has the screen's visual too.
  XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, at.parent), nullptr));
  if (!attributes || attributes->visual != owner->visual) return nullptr;
  OwnWindowPtr window(new OwnWindow);
  window->owner = owner;
  window->parent = at.parent;
  window->place = at.place;
  if (!MakeSharedImage(*window, at.place.size())) return nullptr;
  window->window = xcb_generate_id(c);
  // No background: an exposure keeps the pels there until they are put.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
  XcbReply<xcb_generic_error_t> error(xcb_request_check(
      c, xcb_create_window_checked(
             c, 24, window->window, at.parent, static_cast<std::int16_t>(at.place.x()),
             static_cast<std::int16_t>(at.place.y()), static_cast<std::uint16_t>(at.place.width()),
             static_cast<std::uint16_t>(at.place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
             owner->visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values)));
  if (error) {
    window->window = 0;
    return nullptr;
  }
  // No input either: the pointer is never inside it but inside Qt's window
  // beneath, so Qt sees the pointer leave only when it leaves the client.
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  if (shape != nullptr && shape->present)
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         window->window, 0, 0, 0, nullptr);
  window->gc = xcb_generate_id(c);
  const std::uint32_t noExposures[] = {0};
  xcb_create_gc(c, window->gc, window->window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
  owner->windows[window->window] = window.get();
  return window;
}

bool Refused(const OwnConnection& connection, xcb_window_t parent) {
  return std::find(connection.refused.begin(), connection.refused.end(), parent) !=
         connection.refused.end();
}

void Refuse(OwnConnection& connection, xcb_window_t parent) {
  if (connection.refused.size() == kRefusedKept) connection.refused.pop_front();
  connection.refused.push_back(parent);
}

// The client's own window goes while the client stays: Qt's store holds
// none of its pels, so all of the client is painted anew.
void DropOwnWindow(QWidget& client, OwnWindowPtr& slot) {
  if (!slot) return;
  slot.reset();
  client.update();
}

}  // namespace

void OwnWindowDeleter::operator()(OwnWindow* window) const {
  const std::unique_ptr<OwnWindow> owned(window);
  if (!window->owner) return;
  OwnConnection& connection = *window->owner;
  xcb_connection_t* c = connection.connection;
  DropSharedImage(*window);
  if (window->gc) xcb_free_gc(c, window->gc);
  // Gone already when its frame's window went; the error is dropped.
  if (window->window) {
    xcb_destroy_window(c, window->window);
    connection.windows.erase(window->window);
  }
  xcb_flush(c);
}

std::shared_ptr<OwnConnection> MakeOwnConnection(std::shared_ptr<void> xcbConnection) {
  if (!xcbConnection || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* c = static_cast<xcb_connection_t*>(xcbConnection.get());
  if (xcb_connection_has_error(c) != 0) return nullptr;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (screen == nullptr) return nullptr;
  const xcb_visualid_t visual = DirectVisual(*setup, *screen);
  if (visual == 0) return nullptr;
  XcbReply<xcb_shm_query_version_reply_t> shm(
      xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
  if (!shm) return nullptr;
  auto connection = std::make_shared<OwnConnection>();
  connection->hold = std::move(xcbConnection);
  connection->connection = c;
  connection->visual = visual;
  connection->readable =
      std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
  OwnConnection* self = connection.get();
  QObject::connect(connection->readable.get(), &QSocketNotifier::activated,
                   [self] { TakeEvents(*self); });
  // Events read while waiting for a reply sit in xcb's queue, where the
  // socket no longer tells of them: they are taken before the loop waits.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connection->idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                        [self] { TakeEvents(*self); });
  return connection;
}

OwnWindow* ReadyOwnWindow(const std::shared_ptr<OwnConnection>& connection, QWidget& client,
                          OwnWindowPtr& slot) {
  if (!connection) return nullptr;
  if (xcb_connection_has_error(connection->connection) != 0) {
    DropOwnWindow(client, slot);
    return nullptr;
  }
  const std::optional<ClientPlace> at = PlaceOf(client);
  // Where Qt's way must show the client again, its own window goes.
  if (!at) {
    DropOwnWindow(client, slot);
    return nullptr;
  }
  // A frame whose window Qt has made anew took the old one's children along.
  if (slot && slot->parent != at->parent) DropOwnWindow(client, slot);
  // Made only while the frame is on the screen; once made, it goes on
  // taking the client's pels while the frame is hidden or minimised, so
  // that it shows them when it comes back.
  if (!slot) {
    if (!at->exposed || Refused(*connection, at->parent)) return nullptr;
    slot = MakeOwnWindow(connection, *at);
    if (!slot) Refuse(*connection, at->parent);
    return slot.get();
  }
  OwnWindow& window = *slot;
  if (window.place == at->place) {
    WaitForServer(window);
    return &window;
  }
  xcb_connection_t* c = connection->connection;
  if (window.place.size() != at->place.size()) {
    DropSharedImage(window);
    if (!MakeSharedImage(window, at->place.size())) {
      DropOwnWindow(client, slot);
      return nullptr;
    }
    window.fresh = true;
  }
  const std::uint32_t geometry[] = {static_cast<std::uint32_t>(at->place.x()),
                                    static_cast<std::uint32_t>(at->place.y()),
                                    static_cast<std::uint32_t>(at->place.width()),
                                    static_cast<std::uint32_t>(at->place.height())};
  xcb_configure_window(c, window.window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       geometry);
  // Sent now: Qt may have moved or sized the client with no paint to follow.
  xcb_flush(c);
  window.place = at->place;
  WaitForServer(window);
  return &window;
}

QImage& OwnImage(OwnWindow& window) { return window.image; }

bool OwnWindowFresh(const OwnWindow& window) { return window.fresh; }

void PutOwnWindow(OwnWindow& window, const QRegion& region) {
  xcb_connection_t* c = window.owner->connection;
  // Shown with its first pels, which are put at once; the exposure that
  // follows puts what the server asks for.
  if (!window.mapped) {
    xcb_map_window(c, window.window);
    window.mapped = true;
  }
  for (const QRect& rect : region) PutRect(window, rect);
  window.fresh = false;
  xcb_flush(c);
  WaitForServerLater(window);
}

}  // namespace pm::win
