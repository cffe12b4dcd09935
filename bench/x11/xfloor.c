// SPDX-License-Identifier: MIT
// The X server's own floor for a click to the screen: a bare Xlib window of
// 640 by 480 on one thread that swaps two pictures on each button release
// (with -p: on each press instead), putting the 440 by 280 part that changes
// through shared memory. Beside the program and Qt's bare widget it shows
// what a toolkit adds; acting on the press or the release, it shows what a
// timer that starts at the release gives a program that moves on the press.
//   cc -O2 xfloor.c -o xfloor -lX11 -lXext
//   xfloor [-p]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/ipc.h>
#include <string.h>
#include <sys/shm.h>

enum { kWidth = 640, kHeight = 480 };

int main(int argc, char** argv) {
  const int on_press = argc > 1 && strcmp(argv[1], "-p") == 0;
  const int acting_event = on_press ? ButtonPress : ButtonRelease;
  Display* display = XOpenDisplay(NULL);
  if (!display || !XShmQueryExtension(display)) {
    fputs("xfloor: no display with shared memory\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  if (DefaultDepth(display, screen) != 24) {
    fputs("xfloor: the screen must be 24 bits deep\n", stderr);
    return 1;
  }
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth,
                                            kHeight, 0, 0, 0xFFFFFF);
  XStoreName(display, window, "xfloor");
  XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask | ExposureMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, NULL);
  XShmSegmentInfo segments[2];
  XImage* pictures[2];
  for (int k = 0; k < 2; ++k) {
    pictures[k] = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, NULL,
                                  &segments[k], kWidth, kHeight);
    if (!pictures[k]) return 1;
    const size_t bytes = (size_t)pictures[k]->bytes_per_line * kHeight;
    segments[k].shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segments[k].shmid < 0) return 1;
    segments[k].shmaddr = pictures[k]->data = shmat(segments[k].shmid, NULL, 0);
    segments[k].readOnly = False;
    XShmAttach(display, &segments[k]);
    for (int y = 0; y < kHeight; ++y) {
      uint32_t* row = (uint32_t*)(pictures[k]->data + (size_t)y * pictures[k]->bytes_per_line);
      for (int x = 0; x < kWidth; ++x)
        row[x] = (k == 1 && x >= 100 && x < 540 && y >= 100 && y < 380) ? 0xFF0000 : 0xFFFFFF;
    }
  }
  XSync(display, False);
  for (int k = 0; k < 2; ++k) shmctl(segments[k].shmid, IPC_RMID, NULL);
  int shown = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0)
      XShmPutImage(display, window, gc, pictures[shown], 0, 0, 0, 0, kWidth, kHeight, False);
    if (event.type == acting_event) {
      shown = !shown;
      XShmPutImage(display, window, gc, pictures[shown], 100, 100, 100, 100, 440, 280, False);
    }
    XFlush(display);
  }
}
