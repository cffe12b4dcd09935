// SPDX-License-Identifier: MIT
// Window texts and message boxes are decoded in the queue's code page: for
// the life of a QueueCodePage the queue takes the one given, and gets its
// own back after. A PresentationCodePage gives it the presentation's, for
// the texts that carry the presentation's words.
#pragma once

#include "platform/pm.h"

class QueueCodePage {
 public:
  explicit QueueCodePage(ULONG codePage);
  ~QueueCodePage();
  QueueCodePage(const QueueCodePage&) = delete;
  QueueCodePage& operator=(const QueueCodePage&) = delete;

 private:
  ULONG previous_;
};

class PresentationCodePage : public QueueCodePage {
 public:
  PresentationCodePage();
};
