// SPDX-License-Identifier: MIT
/* firstpicture: starts a command under the current X display and times its
   first top-level window's way to its settled first picture, grabbing the
   whole window through shared memory, the same way for any program.

   With -o FILE it waits until the picture has stopped changing for the
   quiet time, writes it to FILE and prints when it settled. With -m FILE it
   prints, in ms from the start, when the window first shows more than one
   flat colour (drawn_ms) and when its picture first equals FILE's
   (complete_ms): a content match, so neither a title nor a first pel counts
   as the first sheet. The command is ended with SIGTERM either way.

   Usage: firstpicture [-t timeout_ms] [-q quiet_ms] (-o FILE | -m FILE) command [arguments...]
   cc -O2 firstpicture.c -o firstpicture -lX11 -lXext */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* A shared-memory image of the whole window, made again when its size changes. */
typedef struct {
  XShmSegmentInfo segment;
  XImage* image;
  int width, height;
  size_t bytes;
} Picture;

static void drop_picture(Display* d, Picture* p) {
  if (p->image == NULL) return;
  XShmDetach(d, &p->segment);
  XSync(d, False);
  shmdt(p->segment.shmaddr);
  XDestroyImage(p->image);
  p->image = NULL;
}

static int make_picture(Display* d, const XWindowAttributes* a, Picture* p) {
  p->image = XShmCreateImage(d, a->visual, (unsigned)a->depth, ZPixmap, NULL, &p->segment,
                             (unsigned)a->width, (unsigned)a->height);
  if (p->image == NULL) return 0;
  p->bytes = (size_t)p->image->bytes_per_line * (size_t)p->image->height;
  p->segment.shmid = shmget(IPC_PRIVATE, p->bytes, IPC_CREAT | 0600);
  if (p->segment.shmid < 0) return 0;
  p->segment.shmaddr = p->image->data = shmat(p->segment.shmid, NULL, 0);
  if (p->segment.shmaddr == (void*)-1) return 0;
  p->segment.readOnly = False;
  XShmAttach(d, &p->segment);
  XSync(d, False);
  shmctl(p->segment.shmid, IPC_RMID, NULL); /* gone once both sides detach */
  p->width = a->width;
  p->height = a->height;
  return 1;
}

static int errors_seen;
static int note_error(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  ++errors_seen;
  return 0;
}

/* Grabs the window's picture; 0 while it is not viewable. */
static int grab(Display* d, Window w, Picture* p) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return 0;
  if (p->image != NULL && (p->width != a.width || p->height != a.height)) drop_picture(d, p);
  if (p->image == NULL && !make_picture(d, &a, p)) return 0;
  errors_seen = 0;
  const int ok = XShmGetImage(d, w, p->image, 0, 0, AllPlanes);
  XSync(d, False);
  return ok && errors_seen == 0;
}

static int flat(const Picture* p) {
  const uint32_t* pels = (const uint32_t*)p->image->data;
  const size_t count = p->bytes / 4;
  for (size_t k = 1; k < count; ++k)
    if (pels[k] != pels[0]) return 0;
  return 1;
}

/* The file holds the width, the height and the picture's bytes. */
static int write_picture(const char* path, const Picture* p) {
  FILE* f = fopen(path, "wb");
  if (f == NULL) return 0;
  const int32_t shape[2] = {p->width, p->height};
  const int ok =
      fwrite(shape, sizeof shape, 1, f) == 1 && fwrite(p->image->data, 1, p->bytes, f) == p->bytes;
  return fclose(f) == 0 && ok;
}

static unsigned char* read_picture(const char* path, int32_t shape[2], size_t* bytes) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) return NULL;
  unsigned char* data = NULL;
  if (fread(shape, sizeof(int32_t), 2, f) == 2 && fseek(f, 0, SEEK_END) == 0) {
    const long end = ftell(f);
    *bytes = end > 8 ? (size_t)(end - 8) : 0;
    data = *bytes ? malloc(*bytes) : NULL;
    if (data != NULL && (fseek(f, 8, SEEK_SET) != 0 || fread(data, 1, *bytes, f) != *bytes)) {
      free(data);
      data = NULL;
    }
  }
  fclose(f);
  return data;
}

int main(int argc, char** argv) {
  int timeout = 10000, quiet = 1000, i = 1;
  const char* out = NULL;
  const char* match = NULL;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    // clang-format off
    if (!strcmp(argv[i], "-t")) timeout = atoi(argv[i + 1]);
    else if (!strcmp(argv[i], "-q")) quiet = atoi(argv[i + 1]);
    else if (!strcmp(argv[i], "-o")) out = argv[i + 1];
    else if (!strcmp(argv[i], "-m")) match = argv[i + 1];
    else break;
    // clang-format on
  }
  if (i >= argc || (out == NULL) == (match == NULL)) {
    fputs(
        "usage: firstpicture [-t timeout_ms] [-q quiet_ms] (-o FILE | -m FILE) command [arguments...]\n",
        stderr);
    return 2;
  }
  int32_t shape[2] = {0, 0};
  size_t reference_bytes = 0;
  unsigned char* reference = NULL;
  if (match != NULL && (reference = read_picture(match, shape, &reference_bytes)) == NULL) {
    fprintf(stderr, "firstpicture: cannot read %s\n", match);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (d == NULL || !XShmQueryExtension(d)) {
    fputs("firstpicture: needs a display with shared memory\n", stderr);
    return 2;
  }
  XSetErrorHandler(note_error);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[i], argv + i);
    _exit(127);
  }
  Window w = 0;
  Picture picture = {0};
  unsigned char* last = NULL;
  double drawn = -1, complete = -1, changed_at = -1;
  while (now_ms() - start < timeout) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && w == 0 && !e.xmap.override_redirect) w = e.xmap.window;
    }
    if (w != 0 && grab(d, w, &picture)) {
      const double t = now_ms() - start;
      if (drawn < 0 && !flat(&picture)) drawn = t;
      if (match != NULL) {
        if (picture.width == shape[0] && picture.height == shape[1] &&
            picture.bytes == reference_bytes &&
            memcmp(picture.image->data, reference, reference_bytes) == 0) {
          complete = t;
          break;
        }
      } else if (drawn >= 0) {
        /* Settled: unchanged for the quiet time. */
        if (last == NULL || memcmp(last, picture.image->data, picture.bytes) != 0) {
          free(last);
          last = malloc(picture.bytes);
          if (last == NULL) break;
          memcpy(last, picture.image->data, picture.bytes);
          changed_at = t;
        } else if (t - changed_at >= quiet) {
          complete = changed_at;
          if (!write_picture(out, &picture)) complete = -1;
          break;
        }
      }
    }
    usleep(200);
  }
  if (match != NULL)
    printf("drawn_ms %.1f complete_ms %.1f\n", drawn, complete);
  else
    printf("settled_ms %.1f size %dx%d\n", complete, picture.width, picture.height);
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  drop_picture(d, &picture);
  free(last);
  free(reference);
  return complete < 0;
}
