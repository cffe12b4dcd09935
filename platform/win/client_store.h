// SPDX-License-Identifier: MIT
// Where the layer writes a client's pels outside Qt's own painting: the
// client's own X window or the frame's backing store, for the paint glue
// and the overlays' glue alike.
#pragma once

#include <QBackingStore>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <optional>

#include "platform/gpi/indexed_blit.h"
#include "platform/pm_types.h"
#include "platform/win/own_window.h"

namespace pm::win {

// Where the layer may write the client's pels and put them on the screen:
// the client's own window, or else the frame's backing store when it is an
// opaque 32-bit image at one pel per device pel, made for the window's
// present size, of a window that is on the screen.
struct ClientStore {
  OwnWindow* ownWindow = nullptr;
  QBackingStore* store = nullptr;
  QWindow* window = nullptr;
  QPoint offset;  // the client's top-left corner in the store's image
};

// The image the pels go into; none when the store cannot take them.
QImage* StoreImage(const ClientStore& target);
// The image's pels as rows for the writers.
ImageRows RowsOf(QImage& image);
// The client's store, where it can take pels now.
std::optional<ClientStore> WritableStore(QWidget& widget);
// Sends the pels written into the store to the window system, and tells
// the observer.
void SendWritten(QWidget& widget, const ClientStore& target, HWND client, const QRegion& written);

}  // namespace pm::win
