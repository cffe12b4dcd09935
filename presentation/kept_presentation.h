// SPDX-License-Identifier: MIT
// The presentation as it was before a load, put back when the load's result
// is not wanted (it failed, or it holds no sheet): its records, page size,
// title and page bitmap stay as they were, so whatever showed one of its
// sheets goes on showing it.
#pragma once

#include <cstddef>

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "presentation/model.h"

class KeptPresentation {
 public:
  // Takes the presentation and the page bitmap out of the way of a load
  // about to start; the load's records go into new ones.
  KeptPresentation();
  // Without a decision, the load's result is kept (as Keep does).
  ~KeptPresentation();
  KeptPresentation(const KeptPresentation&) = delete;
  KeptPresentation& operator=(const KeptPresentation&) = delete;

  // The load's result stays; the kept presentation's page bitmap goes (its
  // records go once nothing refers to them, with ReleaseEarlierRecords).
  void Keep();
  // Puts the kept presentation back and releases what the load read.
  void PutBack();
  // The load's records stay, and the page bitmap shown before them comes
  // back: for a load whose page entry could not be used.
  void KeepWithEarlierPage();

 private:
  void RestorePage();

  Presentation presentation_;
  PageBackgroundRecord page_;
  std::size_t loadsBefore_ = 0;
  HBITMAP pageBitmap_ = 0;
  bool decided_ = false;
};
