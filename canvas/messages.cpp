// The failure texts. Paths and words are joined in, never used as formats.
#include "canvas/messages.h"

#include "platform/pm.h"

namespace {

constexpr std::string_view kNotFoundStart = "Presentation file '";
constexpr std::string_view kNotFoundEnd = "' not found";
// Both PresentationFaultText and IsPresentationFaultText use this pair, so a change of wording
// keeps building and recognising in step.
constexpr std::string_view kFaultStart = "Fout in presentatie bestand. (";
constexpr std::string_view kFaultEnd = ")";
constexpr std::string_view kBitmapStart = "Cannot access bitmap file '";
constexpr std::string_view kBitmapEnd = "'";

std::string Enclosed(std::string_view start, std::string_view middle, std::string_view end) {
  std::string text;
  // Reserving the full length first lets the three appends run without growing the string again.
  text.reserve(start.size() + middle.size() + end.size());
  text.append(start).append(middle).append(end);
  return text;
}

bool IsEnclosed(std::string_view text, std::string_view start, std::string_view end) {
  // The length test keeps start and end from sharing characters: the 27-character kBitmapStart
  // alone also ends with the quote of kBitmapEnd, but fails here because 28 are needed.
  return text.size() >= start.size() + end.size() && text.starts_with(start) &&
         text.ends_with(end);
}

}  // namespace

std::string PresentationNotFoundText(std::string_view path) {
  return Enclosed(kNotFoundStart, path, kNotFoundEnd);
}

std::string PresentationFaultText(std::string_view word) {
  return Enclosed(kFaultStart, word, kFaultEnd);
}

std::string BitmapInaccessibleText(std::string_view path) {
  return Enclosed(kBitmapStart, path, kBitmapEnd);
}

std::string BitmapUnusableText(std::string_view path, std::string_view form,
                               std::string_view remedy) {
  std::string text = Enclosed("'", path, "' is ");
  // With form F and remedy R, path a.bmp gives 'a.bmp' is F; R.
  text.append(form).append("; ").append(remedy);
  return text;
}

std::string PageBitmapFailureText(std::string_view path, const PageBitmapError& failure) {
  // An empty form selects the plain access text, and any remedy is then dropped.
  if (failure.form.empty()) return BitmapInaccessibleText(path);
  return BitmapUnusableText(path, failure.form, failure.remedy);
}

bool IsPresentationFaultText(std::string_view text) {
  return IsEnclosed(text, kFaultStart, kFaultEnd);
}

// Texts from BitmapUnusableText begin with the quoted path, so they do not match here.
bool IsBitmapInaccessibleText(std::string_view text) {
  return IsEnclosed(text, kBitmapStart, kBitmapEnd);
}

void ShowFailureMessage(const std::string& text) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), kProgramCaption, 0,
                MB_ENTER | MB_ICONEXCLAMATION);
}
