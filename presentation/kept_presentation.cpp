// SPDX-License-Identifier: MIT
// Keeping the presentation across a load that may not be wanted.
#include "presentation/kept_presentation.h"

#include <utility>

#include "presentation/record_store.h"

KeptPresentation::KeptPresentation()
    : presentation_(presentation), page_(PageBackground), loadsBefore_(CountKeptRecords().loads) {
  // A load that reads a page entry puts its bitmap into the page's
  // presentation space and releases the one there; the kept one is taken
  // out first.
  if (PageBackground.ps != 0) pageBitmap_ = GpiSetBitmap(PageBackground.ps, 0);
}

KeptPresentation::~KeptPresentation() { Keep(); }

void KeptPresentation::Keep() {
  if (decided_) return;
  decided_ = true;
  if (pageBitmap_ != 0) GpiDeleteBitmap(pageBitmap_);
  pageBitmap_ = 0;
}

void KeptPresentation::PutBack() {
  if (decided_) return;
  decided_ = true;
  // A load that got as far as reading started records of its own.
  if (CountKeptRecords().loads > loadsBefore_) ReleaseLatestRecords();
  presentation = std::move(presentation_);
  RestorePage();
}

void KeptPresentation::KeepWithEarlierPage() {
  if (decided_) return;
  decided_ = true;
  RestorePage();
}

void KeptPresentation::RestorePage() {
  if (PageBackground.ps != 0) {
    const HBITMAP read = GpiSetBitmap(PageBackground.ps, pageBitmap_);
    if (read != 0) GpiDeleteBitmap(read);
  }
  pageBitmap_ = 0;
  page_.dc = PageBackground.dc;
  page_.ps = PageBackground.ps;
  PageBackground = std::move(page_);
}
