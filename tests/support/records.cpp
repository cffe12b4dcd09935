// SPDX-License-Identifier: MIT
#include "tests/support/records.h"

#include "fonts/entry_store.h"
#include "fonts/fonts.h"
#include "presentation/model.h"
#include "presentation/record_store.h"

// Empties the font and presentation stores; presentation is blanked before its records go, so it
// keeps none of them.
void ResetFontsForTesting() {
  ForgetScannedFonts();
  ReleaseFontEntries();
}

void ReleasePresentationsForTesting() {
  presentation = Presentation{};
  ReleaseAllRecords();
}
