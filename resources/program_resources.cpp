// SPDX-License-Identifier: MIT
// The program's own resource set: menu 1, dialog 2, icon 1 and pointer 6.
#include <array>

#include "resources/program_resources.h"
#include "resources/about_dialog.h"
#include "resources/main_menu.h"
#include "resources/program_icon.h"
#include "resources/stick_pointer.h"

namespace {

// One constexpr array for each kind of resource feeds a single constant set, which
// ProgramResources returns by reference. Arrays and set have static storage, so that reference
// holds for the whole run, with nothing to free.
constexpr std::array<MenuTemplate, 1> kMenus = {kMainMenu};
constexpr std::array<DialogTemplate, 1> kDialogs = {kAboutDialog};
constexpr std::array<PointerTemplate, 1> kIcons = {kProgramIcon};
constexpr std::array<PointerTemplate, 1> kPointers = {kStickPointer};

constexpr ResourceSet kProgramResources = {kMenus, kDialogs, kIcons, kPointers};

}  // namespace

const ResourceSet& ProgramResources() { return kProgramResources; }
