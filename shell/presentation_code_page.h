// Window texts and message boxes that carry the presentation's texts are
// decoded in its code page: for the life of a PresentationCodePage the
// queue takes the presentation's code page, and gets its own back after.
#pragma once

#include "platform/pm.h"

class PresentationCodePage {
 public:
  PresentationCodePage();
  ~PresentationCodePage();
  PresentationCodePage(const PresentationCodePage&) = delete;
  PresentationCodePage& operator=(const PresentationCodePage&) = delete;

 private:
  ULONG previous_;
};
