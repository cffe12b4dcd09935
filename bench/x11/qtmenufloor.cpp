// SPDX-License-Identifier: MIT
// Qt's own floor for the window's memory: a bare main window with a menu
// bar of two menus, as the program's (Presentation: Open..., Close, About;
// Exit: Exit, Resume), over a 640x480 widget painted white.
//   g++ -O2 -fPIC qtmenufloor.cpp -o qtmenufloor $(pkg-config --cflags --libs Qt6Widgets)
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {

class Canvas : public QWidget {
 public:
  Canvas() { setFixedSize(640, 480); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle("qtmenufloor");
  QMenu* presentation = window.menuBar()->addMenu("~Presentation");
  presentation->addAction("~Open...");
  presentation->addAction("~Close")->setEnabled(false);
  presentation->addSeparator();
  presentation->addAction("~About Tavolux!...");
  QMenu* exit = window.menuBar()->addMenu("~Exit");
  exit->addAction("~Exit Tavolux!", &application, &QApplication::quit);
  exit->addAction("~Resume");
  window.setCentralWidget(new Canvas);
  window.show();
  return application.exec();
}
