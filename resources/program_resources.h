// SPDX-License-Identifier: MIT
// The program's own resource set, which start-up hands to the window
// services as resource set 0.
#pragma once

#include "platform/resources.h"

const ResourceSet& ProgramResources();
