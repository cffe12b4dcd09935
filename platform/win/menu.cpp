// SPDX-License-Identifier: MIT
// Menu templates as Qt menus. Items with MIS_SUBMENU open a submenu, items
// with MIS_SEPARATOR are separators, and every other item is a command that
// posts WM_COMMAND(id) to the client when chosen.
#include "platform/win/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

// The source of a WM_COMMAND, in the high word of mp2.
constexpr USHORT kCommandFromMenu = 2;

void AddCommand(QWidget& menu, const MenuItemTemplate& item, HWND client) {
  auto* action = new QAction(MenuTextToQt(item.text), &menu);
  action->setData(static_cast<int>(item.id));
  action->setEnabled((item.attribute & MIA_DISABLED) == 0);
  const USHORT id = static_cast<USHORT>(item.id);
  QObject::connect(action, &QAction::triggered, [client, id] {
    WinPostMsg(client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(kCommandFromMenu, 0));
  });
  menu.addAction(action);
}

// The items of a menu bar or of a menu: both offer separators, submenus and
// actions, so one loop builds either.
template <typename Menu>
void AddItems(Menu& menu, std::span<const MenuItemTemplate> items, HWND client) {
  for (const MenuItemTemplate& item : items) {
    if (item.style & MIS_SEPARATOR) {
      menu.addSeparator();
    } else if (item.style & MIS_SUBMENU) {
      QMenu* submenu = menu.addMenu(MenuTextToQt(item.text));
      submenu->setEnabled((item.attribute & MIA_DISABLED) == 0);
      AddItems(*submenu, item.submenu, client);
    } else {
      AddCommand(menu, item, client);
    }
  }
}

}  // namespace

QString MenuTextToQt(const char* text) {
  QString result;
  for (const QChar c : FromCp850(text)) {
    if (c == u'~')
      result += u'&';
    else if (c == u'&')
      result += QStringLiteral("&&");
    else
      result += c;
  }
  return result;
}

void BuildMenuBar(QMenuBar& bar, const MenuTemplate& menu, HWND client) {
  AddItems(bar, menu.items, client);
}

}  // namespace pm::win
