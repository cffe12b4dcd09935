// SPDX-License-Identifier: MIT
// Qt's own floor for a click to the screen: a bare 640x480 widget showing one
// of two pictures (white, and white with a red block in the middle), swapped
// on each button release or key press. With an argument it repaints only the
// block that changes, as a program that paints the changed part does; with
// full-screen it fills the screen, the block a 600x400 page in its middle,
// as presenting a 600 by 400 page at scale 1 repaints it.
//   g++ -O2 -fPIC qtfloor.cpp -o qtfloor $(pkg-config --cflags --libs Qt6Widgets)
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

constexpr QRect kBlock(100, 100, 440, 280);
constexpr QSize kPage(600, 400);

class SwapWidget : public QWidget {
 public:
  SwapWidget(QSize size, QRect block, bool changedPartOnly)
      : plain_(size, QImage::Format_RGB32),
        marked_(size, QImage::Format_RGB32),
        block_(block),
        changedPartOnly_(changedPartOnly) {
    plain_.fill(Qt::white);
    marked_.fill(Qt::white);
    QPainter(&marked_).fillRect(block_, Qt::red);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle("qtfloor");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawImage(0, 0, marked ? marked_ : plain_);
  }
  void mouseReleaseEvent(QMouseEvent*) override { Swap(); }
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->isAutoRepeat()) Swap();
  }

 private:
  void Swap() {
    marked = !marked;
    if (changedPartOnly_)
      update(block_);
    else
      update();
  }

  QImage plain_;
  QImage marked_;
  QRect block_;
  bool marked = false;
  bool changedPartOnly_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool fullScreen =
      argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("full-screen");
  if (!fullScreen) {
    SwapWidget widget(QSize(640, 480), kBlock, argc > 1);
    widget.resize(640, 480);
    widget.show();
    return app.exec();
  }
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const QRect page(
      QPoint((screen.width() - kPage.width()) / 2, (screen.height() - kPage.height()) / 2), kPage);
  SwapWidget widget(screen, page, true);
  widget.showFullScreen();
  return app.exec();
}
