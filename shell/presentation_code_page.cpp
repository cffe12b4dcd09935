/*
 * The constructor saves the old code page before setting the new one, so nested objects unwind in
 * reverse order.
 */
#include "shell/presentation_code_page.h"

#include "presentation/model.h"

PresentationCodePage::PresentationCodePage() : previous_(WinQueryCp(HMQ_CURRENT)) {
  WinSetCp(HMQ_CURRENT, presentation.codePage);
}

PresentationCodePage::~PresentationCodePage() { WinSetCp(HMQ_CURRENT, previous_); }
