// SPDX-License-Identifier: MIT
/* eventclicks: clicks or taps keys on a window that is already up and
   prints, per step, the ms from the event the program acts on to the first
   change of the pels in a centred region of the window (default 400x300)
   and to the complete frame there (the last change before the region stays
   unchanged for the quiet time), grabbed through shared memory.

   The clock starts as the timed event is sent. A program that moves on the
   press is timed from the press (-p), and the release is sent once the frame
   is complete (or the timeout has passed). A program that moves on the
   release is timed from the release (no -p): the press is sent and synced,
   the tool waits a fixed gap, in which a program acting on the press would
   already have moved, takes its reference grab after that gap and sends the
   release. With -R the clock starts at the release whichever event the
   program acts on, the reference taken before the press: a program acting
   on the press gets the press's round trip as a head start (the X server's
   floor shows how much).

   With -j STEP:COUNT each step first types a sheet number (key taps of its
   digits, then a pause) and the timed key (-k, say Return) jumps to it: the
   numbers 1 + (k * STEP) % COUNT for the k-th step from 1, so that a step
   never lands on a neighbour of the sheet before when STEP is not 1.

   It also prints its own floor: the mean ms of one grab and compare of an
   unchanged region. Give both programs the same region.

   Usage: eventclicks -w WIN [-p] [-R] [-n N] [-b B] [-B Bback] [-k KEY] [-K KEYback]
                      [-j STEP:COUNT] [-a] [-s settle_ms] [-q quiet_ms] [-g gap_ms]
                      [-t timeout_ms] [-r WxH] [-y y0]
     -a       alternate forward (-b, default 1; -k) and back (-B, default 3; -K)
     -k KEY   tap the key (an X keysym name) instead of clicking
     -r 0x0   the whole window (below y0)
     -y y0    leave out the window's top y0 rows (a menu bar)
   cc -O2 eventclicks.c -o eventclicks -lX11 -lXext -lXtst */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The region of the window that is grabbed, and a copy of it to compare. */
typedef struct {
  Display* display;
  Window window;
  int x, y;
  XShmSegmentInfo segment;
  XImage* image;
  unsigned char* reference;
  size_t bytes;
} Grabbed;

static int open_region(Grabbed* r, Display* d, Window w, int x, int y, int width, int height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 0;
  r->display = d;
  r->window = w;
  r->x = x;
  r->y = y;
  r->image = XShmCreateImage(d, a.visual, (unsigned)a.depth, ZPixmap, NULL, &r->segment,
                             (unsigned)width, (unsigned)height);
  if (!r->image) return 0;
  r->bytes = (size_t)r->image->bytes_per_line * (size_t)r->image->height;
  r->segment.shmid = shmget(IPC_PRIVATE, r->bytes, IPC_CREAT | 0600);
  if (r->segment.shmid < 0) return 0;
  r->segment.shmaddr = r->image->data = shmat(r->segment.shmid, NULL, 0);
  if (r->segment.shmaddr == (void*)-1) return 0;
  r->segment.readOnly = False;
  XShmAttach(d, &r->segment);
  XSync(d, False);
  shmctl(r->segment.shmid, IPC_RMID, NULL); /* gone once both sides detach */
  r->reference = malloc(r->bytes);
  return r->reference != NULL;
}

static int grab(Grabbed* r) {
  return XShmGetImage(r->display, r->window, r->image, r->x, r->y, AllPlanes);
}

/* Grabs the region and keeps it as the picture to compare with. */
static int take_reference(Grabbed* r) {
  if (!grab(r)) return 0;
  memcpy(r->reference, r->image->data, r->bytes);
  return 1;
}

/* Grabs the region and tells whether it differs from the reference. */
static int changed(Grabbed* r) {
  return grab(r) && memcmp(r->image->data, r->reference, r->bytes) != 0;
}

/* Polls from `start` until the region differs from the reference; the ms
   from `start` to the grab that saw it, or -1 after `timeout` ms. */
static double wait_for_change(Grabbed* r, double start, int timeout) {
  while (now_ms() - start < timeout) {
    if (changed(r)) return now_ms() - start;
    usleep(100);
  }
  return -1;
}

/* After a first change seen at `first` ms from `start`: polls until the
   region has stayed the same for `quiet` ms; the ms from `start` to the grab
   that saw its last change. The reference is left as that last picture. */
static double wait_for_complete(Grabbed* r, double start, double first, int quiet, int timeout) {
  memcpy(r->reference, r->image->data, r->bytes);
  double last = first;
  while (now_ms() - start < timeout && now_ms() - start - last < quiet) {
    usleep(100);
    if (changed(r)) {
      last = now_ms() - start;
      memcpy(r->reference, r->image->data, r->bytes);
    }
  }
  return last;
}

/* A button (key == 0) or a key going down or up, synced with the server. */
static void send_input(Display* d, unsigned button, KeyCode key, Bool down) {
  if (key != 0)
    XTestFakeKeyEvent(d, key, down, 0);
  else
    XTestFakeButtonEvent(d, button, down, 0);
  XSync(d, False);
}

static KeyCode key_code(Display* d, const char* name) {
  const KeySym sym = XStringToKeysym(name);
  return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

/* Taps the keys of the number's decimal digits. */
static void type_number(Display* d, int number) {
  char digits[16];
  snprintf(digits, sizeof digits, "%d", number);
  for (const char* c = digits; *c != '\0'; ++c) {
    const char name[2] = {*c, '\0'};
    const KeyCode code = key_code(d, name);
    send_input(d, 0, code, True);
    send_input(d, 0, code, False);
    usleep(5000);
  }
}

/* The integer after option argv[*i], or exits with a usage message. */
static int number_after(int argc, char** argv, int* i) {
  const char* option = argv[*i];
  if (*i + 1 < argc) {
    char* end = NULL;
    const long value = strtol(argv[++*i], &end, 0);
    if (end != argv[*i] && *end == '\0' && value >= 0 && value <= 1000000) return (int)value;
  }
  fprintf(stderr, "eventclicks: option %s wants a number from 0 to 1000000\n", option);
  exit(2);
}

int main(int argc, char** argv) {
  int clicks = 6, forward = 1, back = 3, alternate = 0, on_press = 0, after_release = 0;
  int settle = 300, quiet = 50, gap = 20, timeout = 3000, top = 0, want_width = 400,
      want_height = 300;
  int jump_step = 0, jump_count = 0;
  const char* forward_key = NULL;
  const char* back_key = NULL;
  Window window = 0;
  for (int i = 1; i < argc; ++i) {
    const char* o = argv[i];
    // clang-format off
    if (!strcmp(o, "-w") && i + 1 < argc) window = strtoul(argv[++i], NULL, 0);
    else if (!strcmp(o, "-p")) on_press = 1;
    else if (!strcmp(o, "-R")) after_release = 1;
    else if (!strcmp(o, "-k") && i + 1 < argc) forward_key = argv[++i];
    else if (!strcmp(o, "-K") && i + 1 < argc) back_key = argv[++i];
    else if (!strcmp(o, "-q")) quiet = number_after(argc, argv, &i);
    else if (!strcmp(o, "-j") && i + 1 < argc &&
             sscanf(argv[++i], "%d:%d", &jump_step, &jump_count) == 2 && jump_step > 0 &&
             jump_count > 0) {
    }
    else if (!strcmp(o, "-a")) alternate = 1;
    else if (!strcmp(o, "-n")) clicks = number_after(argc, argv, &i);
    else if (!strcmp(o, "-b")) forward = number_after(argc, argv, &i);
    else if (!strcmp(o, "-B")) back = number_after(argc, argv, &i);
    else if (!strcmp(o, "-s")) settle = number_after(argc, argv, &i);
    else if (!strcmp(o, "-g")) gap = number_after(argc, argv, &i);
    else if (!strcmp(o, "-t")) timeout = number_after(argc, argv, &i);
    else if (!strcmp(o, "-y")) top = number_after(argc, argv, &i);
    else if (!strcmp(o, "-r") && i + 1 < argc &&
             sscanf(argv[++i], "%dx%d", &want_width, &want_height) == 2 && want_width >= 0 &&
             want_height >= 0) {
    } else {
      fprintf(stderr, "eventclicks: unknown or incomplete option %s\n", o);
      return 2;
    }
    // clang-format on
  }
  Display* display = XOpenDisplay(NULL);
  if (!display || !window) {
    fputs("eventclicks: needs a display and -w WIN\n", stderr);
    return 2;
  }
  if (!XShmQueryExtension(display)) {
    fputs("eventclicks: the display has no shared memory\n", stderr);
    return 2;
  }
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a) || a.height <= top) {
    fputs("eventclicks: no such window, or -y leaves nothing of it\n", stderr);
    return 2;
  }
  /* The region: centred below the top rows, no larger than what is left. */
  const int width = want_width && want_width < a.width ? want_width : a.width;
  const int left_height = a.height - top;
  const int height = want_height && want_height < left_height ? want_height : left_height;
  Grabbed region;
  if (!open_region(&region, display, window, (a.width - width) / 2,
                   top + (left_height - height) / 2, width, height)) {
    fputs("eventclicks: cannot grab the window through shared memory\n", stderr);
    return 2;
  }
  int cx, cy;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), a.width / 2,
                        top + left_height / 2, &cx, &cy, &child);
  XTestFakeMotionEvent(display, -1, cx, cy, 0);
  XSync(display, False);
  usleep((useconds_t)settle * 1000);

  if (!take_reference(&region)) return 2;
  enum { kFloorGrabs = 20 };
  const double floor_start = now_ms();
  for (int k = 0; k < kFloorGrabs; ++k) (void)changed(&region);
  printf("region %dx%d floor_grab_ms %.3f timed_from %s\n", width, height,
         (now_ms() - floor_start) / kFloorGrabs,
         after_release ? "release (whichever acts)"
         : on_press    ? "press"
                       : "release");

  const KeyCode keys[2] = {forward_key ? key_code(display, forward_key) : 0,
                           back_key ? key_code(display, back_key) : 0};
  if ((forward_key && !keys[0]) || (back_key && !keys[1])) {
    fputs("eventclicks: no such key\n", stderr);
    return 2;
  }
  double sum = 0;
  int seen = 0;
  for (int k = 0; k < clicks; ++k) {
    const int backward = alternate && k % 2 == 1;
    const unsigned button = (unsigned)(backward ? back : forward);
    const KeyCode key = backward && keys[1] ? keys[1] : keys[0];
    if (jump_count > 0) {
      type_number(display, 1 + ((k + 1) * jump_step) % jump_count);
      usleep((useconds_t)settle * 1000);
    }
    if (!take_reference(&region)) return 2;
    double start, elapsed;
    int moved_on_press = 0;
    /* The clock starts as the event is sent: on a busy machine the program
       may draw before this tool hears back that the event arrived. */
    if (after_release) {
      send_input(display, button, key, True);
      start = now_ms();
      send_input(display, button, key, False);
      elapsed = wait_for_change(&region, start, timeout);
    } else if (on_press) {
      start = now_ms();
      send_input(display, button, key, True);
      elapsed = wait_for_change(&region, start, timeout);
    } else {
      send_input(display, button, key, True);
      usleep((useconds_t)gap * 1000);
      moved_on_press = changed(&region);
      if (!take_reference(&region)) return 2;
      start = now_ms();
      send_input(display, button, key, False);
      elapsed = wait_for_change(&region, start, timeout);
    }
    const double complete =
        elapsed >= 0 ? wait_for_complete(&region, start, elapsed, quiet, timeout) : -1;
    if (on_press && !after_release) send_input(display, button, key, False);
    if (elapsed >= 0) {
      printf("click %d: %.2f ms complete %.2f ms%s\n", k + 1, elapsed, complete,
             moved_on_press ? " (the press had changed the region already)" : "");
      sum += elapsed;
      ++seen;
    } else {
      printf("click %d: no change %s%s\n", k + 1,
             on_press ? "before the release" : "after the release",
             moved_on_press ? " (the press had changed the region)" : "");
    }
    usleep((useconds_t)settle * 1000);
  }
  if (seen) printf("mean_ms %.2f over %d\n", sum / seen, seen);
  return seen == 0;
}
