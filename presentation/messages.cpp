// SPDX-License-Identifier: MIT
// The failure texts. Paths and words are joined in, never used as formats.
#include "presentation/messages.h"

namespace {

// Reserves the joined length first, so the appends need no further allocation. The middle part
// goes in byte for byte: quotes or percent signs in a path are neither escaped nor interpreted.
std::string Enclosed(std::string_view start, std::string_view middle, std::string_view end) {
  std::string text;
  text.reserve(start.size() + middle.size() + end.size());
  text.append(start).append(middle).append(end);
  return text;
}

}  // namespace

std::string PresentationNotFoundText(std::string_view path) {
  return Enclosed("Presentation file '", path, "' not found");
}

// An empty word still gives the whole sentence, ending in "()".
std::string PresentationFaultText(std::string_view word) {
  return Enclosed("Fout in presentatie bestand. (", word, ")");
}

std::string BitmapInaccessibleText(std::string_view path) {
  return Enclosed("Cannot access bitmap file '", path, "'");
}

std::string BitmapUnusableText(std::string_view path, std::string_view form,
                               std::string_view remedy) {
  std::string text = Enclosed("'", path, "' is ");
  text.append(form).append("; ").append(remedy);
  return text;
}

std::string PageBitmapFailureText(std::string_view path, const PageBitmapError& failure) {
  // An empty form means no form was named; the remedy is then ignored.
  if (failure.form.empty()) return BitmapInaccessibleText(path);
  return BitmapUnusableText(path, failure.form, failure.remedy);
}

std::string UnusableBitmapsText(std::string_view first, std::size_t more,
                                const PageBitmapError& failure) {
  std::string text = PageBitmapFailureText(first, failure);
  // more counts the bitmaps after the first, so 0 leaves the single text unchanged.
  if (more == 0) return text;
  // Tests the form as PageBitmapFailureText does, so the ending fits its sentence: "a.bmp" with 2
  // more gives "Cannot access bitmap file 'a.bmp' and 2 more".
  if (failure.form.empty()) return text + " and " + std::to_string(more) + " more";
  // The text ends in the remedy here, so the parentheses keep the count from reading as part of
  // it.
  return text + " (and " + std::to_string(more) + " more that cannot be used)";
}
