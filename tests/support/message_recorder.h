// An observer of a load that records the messages the reader tells, for
// suites that run the reader without a window system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "presentation/read_observer.h"

class MessageRecorder : public ReadObserver {
 public:
  void Tell(std::string_view message) override { texts_.emplace_back(message); }

  // Every message told since it was made or last cleared, in order.
  const std::vector<std::string>& texts() const { return texts_; }
  void clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
};
