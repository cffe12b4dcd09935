// SPDX-License-Identifier: MIT
// A load's message for the user, in a message box of the desktop; the load
// goes on once the user has closed it. The text is UTF-8.
#pragma once

#include <string_view>

void ShowLoadMessage(std::string_view message);
