// SPDX-License-Identifier: MIT
// What the window services tell an observer as they work: the nested modal
// loops they start and the paints they send. The
// program installs none; suites use it to act inside a modal loop and to
// count paints.
#pragma once

#include "platform/pm_win.h"

class QWidget;

class LayerObserver {
 public:
  virtual ~LayerObserver() = default;
  // A nested modal loop is running and its widget is shown.
  virtual void ModalLoopStarted(QWidget* modal) = 0;
  // WM_PAINT is about to go to the client.
  virtual void ClientPainting(HWND client) = 0;
  // A paint at once has put these rectangles of the client (window
  // coordinates) on the screen: those whose pels changed. None is empty.
  virtual void ClientShown(HWND, const RECTL*, int) {}
};

// Installs observer (null for none) for the life of the process; it outlives
// WinTerminate and the next WinInitialize.
void SetLayerObserver(LayerObserver* observer);
