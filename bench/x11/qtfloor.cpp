// SPDX-License-Identifier: MIT
// Qt's own floor for a click to the screen: a bare 640x480 widget showing one
// of two pictures (white, and white with a red block in the middle), swapped
// on each button release. With an argument it repaints only the block that
// changes, as a program that paints the changed part does.
//   g++ -O2 -fPIC qtfloor.cpp -o qtfloor $(pkg-config --cflags --libs Qt6Widgets)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

constexpr QRect kBlock(100, 100, 440, 280);

class SwapWidget : public QWidget {
 public:
  explicit SwapWidget(bool changedPartOnly) : changedPartOnly_(changedPartOnly) {
    plain_.fill(Qt::white);
    marked_.fill(Qt::white);
    QPainter(&marked_).fillRect(kBlock, Qt::red);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle("qtfloor");
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, marked ? marked_ : plain_); }
  void mouseReleaseEvent(QMouseEvent*) override {
    marked = !marked;
    if (changedPartOnly_) update(kBlock);
    else update();
  }

 private:
  QImage plain_{640, 480, QImage::Format_RGB32};
  QImage marked_{640, 480, QImage::Format_RGB32};
  bool marked = false;
  bool changedPartOnly_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SwapWidget widget(argc > 1);
  widget.resize(640, 480);
  widget.show();
  return app.exec();
}
