/* firstsheet: starts a command under the current X display and prints, in
   ms from the start, when its first top-level window takes the name NAME
   and when its picture for that name is on the screen: the moment of the
   name, or the first change of the window's pels within 100 ms after it
   where the picture follows the name.
   Usage: firstsheet [-t timeout_ms] NAME command [arguments...] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Whether the window's _NET_WM_NAME (or else WM_NAME) is exactly name. */
static int named(Display* d, Window w, Atom netName, Atom utf8, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* value = NULL;
  int same = 0;
  if (XGetWindowProperty(d, w, netName, 0, 4096, False, utf8, &type, &format, &count, &after,
                         &value) == Success && value != NULL) {
    same = strlen(name) == count && memcmp(value, name, count) == 0;
    XFree(value);
    return same;
  }
  char* plain = NULL;
  if (XFetchName(d, w, &plain) && plain != NULL) {
    same = strcmp(plain, name) == 0;
    XFree(plain);
  }
  return same;
}

static XImage* grab(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return NULL;
  return XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
}

static int differ(const XImage* a, const XImage* b) {
  if (a == NULL || b == NULL) return 0;
  if (a->bytes_per_line != b->bytes_per_line || a->height != b->height) return 1;
  return memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) != 0;
}

int main(int argc, char** argv) {
  int timeout = 10000, i = 1;
  if (argc > 2 && strcmp(argv[1], "-t") == 0) {
    timeout = atoi(argv[2]);
    i = 3;
  }
  if (argc - i < 2) {
    fprintf(stderr, "usage: firstsheet [-t timeout_ms] NAME command [arguments...]\n");
    return 2;
  }
  const char* name = argv[i++];
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[i], argv + i);
    _exit(127);
  }
  Window w = 0;
  double tName = -1, tShown = -1;
  while (now_ms() - start < timeout && tShown < 0) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && w == 0) w = e.xmap.window;
    }
    if (w != 0 && tName < 0 && named(d, w, netName, utf8, name)) {
      tName = now_ms() - start;
      XImage* first = grab(d, w);
      tShown = tName;
      while (now_ms() - start - tName < 100) {
        XImage* later = grab(d, w);
        const int changed = differ(first, later);
        if (later != NULL) XDestroyImage(later);
        if (changed) {
          tShown = now_ms() - start;
          break;
        }
        usleep(500);
      }
      if (first != NULL) XDestroyImage(first);
    }
    usleep(500);
  }
  printf("named_ms %.1f shown_ms %.1f\n", tName, tShown);
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  return tShown < 0;
}
