// SPDX-License-Identifier: MIT
// The window table of the layer and the small services every window file
// uses: look-ups, the owner's top-level widget, resource sets and window
// texts.
#include "platform/helpers/codepage.h"
#include "platform/win/layer.h"

namespace pm::win {

void WidgetDeleter::operator()(QWidget* widget) const {
  if (!widget) return;
  if (TheLayer().handlerDepth > 0) {
    widget->hide();
    widget->deleteLater();
  } else {
    delete widget;
  }
}

WindowRecord* LookUpWindow(HWND hwnd) {
  auto& windows = TheLayer().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : &it->second;
}

const ResourceSet* ResourcesOf(HMODULE module) {
  if (module == 0) return TheLayer().programResources;
  const auto& modules = TheLayer().modules;
  if (module > modules.size()) return nullptr;
  return modules[module - 1];
}

QWidget* TopLevelOf(HWND owner) {
  const WindowRecord* record = LookUpWindow(owner);
  if (!record) return nullptr;
  if (record->kind == WindowKind::Client) {
    const WindowRecord* frame = LookUpWindow(record->frame);
    if (frame) return frame->widget.data();
    return record->widget ? record->widget->window() : nullptr;
  }
  return record->widget.data();
}

QString FromCp850(const char* text) {
  if (!text) return {};
  return QString::fromStdString(pm::Cp850ToUtf8(text));
}

QString FromQueueText(const char* text) {
  if (!text) return {};
  return QString::fromStdString(pm::TextToUtf8(text, TheLayer().queueCodePage));
}

QString ShownTitle(std::string_view text) {
  const ULONG codePage = TheLayer().queueCodePage;
  const std::string_view kept = pm::CutToCharacters(text, kMaxShownTitle, codePage);
  const bool cut = kept.size() < text.size();
  QString shown = QString::fromStdString(pm::TextToUtf8(kept, codePage));
  for (QChar& c : shown)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
  if (cut) shown += QStringLiteral("...");
  // Qt takes "[*]" for the place of its modified marker and "[*][*]" for
  // the characters themselves.
  shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return shown;
}

}  // namespace pm::win

void WinSetProgramResources(const ResourceSet* resources) {
  pm::win::TheLayer().programResources = resources;
}
