// SPDX-License-Identifier: MIT
// The glue between the overlays' pels (overlay_pels.h) and the client's
// store: an overlay written over the shown frame without a paint, kept over
// a paint of the frame, and asked of Qt's paints where the store cannot
// take it at once.
#pragma once

#include <QRect>
#include <QRegion>
#include <QWidget>

#include "platform/pm_win.h"
#include "platform/win/client_store.h"
#include "platform/win/layer.h"
#include "platform/win/overlay_pels.h"

namespace pm::win {

// The client's overlay in the store's pels (offset: the client's top-left
// corner there).
OverlayShape OverlayInStore(const OVERLAY& overlay, const QWidget& widget, QPoint offset);

// After a paint of a frame wrote `written` into the store: the overlay
// drawn again where the paint wrote over it and where it changed since it
// was last drawn; gives the region written.
QRegion KeepOverlayAfterPaint(QWidget& widget, WindowRecord& record, const ClientStore& target,
                              const QRegion& written);

// The part of the client a Qt paint of `update` paints: all of the lens's
// square too where the update cuts through it, as the lens reads the
// frame's pels all over it.
QRect PaintedForOverlay(const QWidget& widget, const QRect& update);

}  // namespace pm::win
