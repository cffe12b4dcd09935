/*
 * Clears the globals before their stores: the match table before the font entries, the
 * presentation before its sheet and line records.
 */
#include "tests/support/records.h"

#include "fonts/entry_store.h"
#include "fonts/fonts.h"
#include "presentation/model.h"
#include "presentation/record_store.h"

void ResetFontsForTesting() {
  for (auto& row : FontMatchTable)
    for (auto& match : row) match = 0;
  ReleaseFontEntries();
  nextLcid = 1;
}

void ReleasePresentationsForTesting() {
  presentation = Presentation{};
  ReleaseAllRecords();
}
