// SPDX-License-Identifier: MIT
// A client's own X window, laid over the client's part of its frame and
// shown from an image the layer owns, through shared memory on a
// connection of the layer's own. A paint at once writes its changed pels
// into that image and puts only those rectangles; the server copies them
// to the screen. Qt's backing store would add its own flush, round trips
// and copies, which cost as much as the rest of a click.
//
// The window takes no input: the pointer's events fall through to Qt's
// window beneath, which goes on handling them, and the pointer shown is
// the one set there. It repaints from its image when it is exposed.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>

namespace pm::win {

struct OwnConnection;
struct OwnWindow;

// The layer's own connection, made from the connection the start's look at
// the display opened (kept open instead of closed); none where Qt's
// platform is not X or the server shares no memory with this process.
std::shared_ptr<OwnConnection> MakeOwnConnection(std::shared_ptr<void> xcbConnection);

struct OwnWindowDeleter {
  void operator()(OwnWindow* window) const;
};
using OwnWindowPtr = std::unique_ptr<OwnWindow, OwnWindowDeleter>;

// The client's own window, made in `slot` or moved and sized to where the
// client is now; null where it cannot be had (no connection, the frame not
// on the screen, a visual or scale other than one opaque 32-bit pel per
// pel). Its image is the client's size, top-left pel first, and may be
// written once this returns. Where the window in `slot` goes, all of the
// client is painted anew, as Qt's store holds none of its pels.
OwnWindow* ReadyOwnWindow(const std::shared_ptr<OwnConnection>& connection, QWidget& client,
                          OwnWindowPtr& slot);

QImage& OwnImage(OwnWindow& window);

// True until the window's image has first been put: its first paint is
// of the whole client, so no part of it shows pels never drawn.
bool OwnWindowFresh(const OwnWindow& window);

// Puts the rectangles of the image (the client's coordinates) on the
// screen now; the window is shown with its first put.
void PutOwnWindow(OwnWindow& window, const QRegion& region);

}  // namespace pm::win
