// SPDX-License-Identifier: MIT
#include "shell/presentation_code_page.h"

#include "presentation/model.h"

// The queue's own code page is read before the body replaces it, so nested objects unwind in
// order.
QueueCodePage::QueueCodePage(ULONG codePage) : previous_(WinQueryCp(HMQ_CURRENT)) {
  WinSetCp(HMQ_CURRENT, codePage);
}

QueueCodePage::~QueueCodePage() { WinSetCp(HMQ_CURRENT, previous_); }

PresentationCodePage::PresentationCodePage() : QueueCodePage(presentation.codePage) {}
