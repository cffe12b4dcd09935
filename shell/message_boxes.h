// The program's observer of a load: every message the reader tells is shown
// at once, in a message box of the desktop, and the load goes on once the
// user has closed it.
#pragma once

#include <string_view>

#include "presentation/read_observer.h"

class MessageBoxes : public ReadObserver {
 public:
  void Tell(std::string_view message) override;
};
