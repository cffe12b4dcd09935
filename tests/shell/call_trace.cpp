// SPDX-License-Identifier: MIT
#include "tests/shell/call_trace.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "fonts/fonts.h"
#include "tests/support/window/window_hooks.h"
#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "canvas/canvas.h"
#include "render/renderer.h"
#include "shell/tavolux.h"

namespace {

// Keeps a textual log of the program's window, drawing and loading calls by standing between
// caller and callee at link time. A call reaches its __wrap_ function, which formats the
// arguments, hands the line to Record and passes the call on to the __real_ function. Functions
// that hand out handles also store them in roles, so that later lines can say "hab" or "paintps"
// instead of a number that differs between runs. All this state is file-wide and the log is not
// emptied when a new run starts, so a test calls ClearCallTrace just before the part it measures.
std::vector<std::string> trace;
// The handles of the roles that are not known from the window services.
std::map<std::string, LHANDLE> roles;
// A copy of the record as it was passed. Its pszTitle still points at the program's own text,
// which is why the title is kept separately as a string.
FILEDLG lastFileDialog{};
std::string lastFileDialogTitle;
// The window services answer questions about handles only while they run.
bool windowServicesUp = false;
// Above 0 while a call runs whose inner calls are not the program's own.
int innerDepth = 0;

// Silences Record for as long as an instance lives. A depth is counted instead of setting a flag,
// so when one guarded call makes another (0, 1, 2, 1, 0) the inner one's return does not switch
// recording back on. Copying is deleted because a copy would lower the depth without having raised
// it.
struct Inner {
  Inner() { ++innerDepth; }
  ~Inner() { --innerDepth; }
  Inner(const Inner&) = delete;
  Inner& operator=(const Inner&) = delete;
};

// A handle by the part it plays where it is passed, when it plays that part;
// otherwise its number.
std::string H(LHANDLE handle, const std::string& role) {
  // Canvas, desktop, client and frame are looked up live; the other roles match the handle last
  // stored under that name. The client and frame questions are skipped while the window services
  // are down.
  bool plays = false;
  if (role == "canvas")
    plays = handle != NULLHANDLE && handle == SheetCanvas.ps;
  else if (role == "desktop")
    plays = handle == HWND_DESKTOP;
  else if (role == "client")
    plays = windowServicesUp && handle != NULLHANDLE && FrameOfClientForTesting(handle) != 0;
  else if (role == "frame")
    plays = windowServicesUp && handle != NULLHANDLE && ClientOfFrameForTesting(handle) != 0;
  else if (const auto found = roles.find(role); found != roles.end())
    plays = found->second == handle;
  // With 57 stored as "paintps", handle 57 prints as paintps and 58 prints as 58, so a wrong
  // handle shows up as a mismatch in the expected line.
  return plays ? role : std::to_string(handle);
}

std::string N(long long value) { return std::to_string(value); }

// Pads to at least four digits and grows when needed: 1 gives 0x0001 and 0x82000000 stays whole.
// The longest result, 16 digits with prefix and terminator, takes 19 of the 24 characters.
std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%04llX", value);
  return text;
}

// A null pointer prints without quotes, which keeps it apart from the text "null".
std::string Q(PCSZ text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

std::string P(const POINTL& point) { return "(" + N(point.x) + "," + N(point.y) + ")"; }

// The order is left, bottom, right, top. A test reads these four numbers back with sscanf, so the
// layout must not change on its own.
std::string R(const RECTL* rect) {
  if (!rect) return "null";
  return "{" + N(rect->xLeft) + "," + N(rect->yBottom) + "," + N(rect->xRight) + "," +
         N(rect->yTop) + "}";
}

// Splits a 16.16 number into its whole part and the raw lower 16 bits: 120 << 16 gives 120:0, and
// 98304, which is 1.5, gives 1:32768.
std::string Fixed(FIXED value) { return N(value >> 16) + ":" + N(value & 0xFFFF); }

void Record(const std::string& call) {
  if (innerDepth == 0) trace.push_back(call);
}

}  // namespace

// Returns a copy, so a test can clear the log and still use what it fetched.
std::vector<std::string> CallTrace() { return trace; }
// Empties only the log. The roles stay, so handles obtained at start-up are still named in lines
// recorded after a clear.
void ClearCallTrace() { trace.clear(); }

std::vector<std::string> CallTraceOf(std::initializer_list<const char*> names) {
  std::vector<std::string> calls;
  for (const std::string& call : trace) {
    // The name ends at the first parenthesis or space, so "WinDestroyWindow returned" is selected
    // by WinDestroyWindow just as the call line is.
    const std::string name = call.substr(0, call.find_first_of("( "));
    // Matches keep the order of the log, not of the wanted names. A name given twice would add its
    // calls twice.
    for (const char* wanted : names)
      if (name == wanted) calls.push_back(call);
  }
  return calls;
}

// Refers to the one stored record, which the next file dialog overwrites.
const FILEDLG& LastFileDialogRecord() { return lastFileDialog; }
const std::string& LastFileDialogTitle() { return lastFileDialogTitle; }

// The real functions and their recorders, under the linker's names for them.
extern "C" {

// The names carry the C++ mangling: 13 is the length of WinInitialize and j stands for its
// unsigned int parameter. extern "C" keeps them from being mangled again. When a wrapped
// function's parameters change, its __real_ and __wrap_ names must change too, or they no longer
// fit the symbol.
HAB __real__Z13WinInitializej(ULONG);
HAB __wrap__Z13WinInitializej(ULONG options) {
  // Forgets the previous run's handles, whose numbers might come up again for something else.
  roles.clear();
  const HAB hab = __real__Z13WinInitializej(options);
  // Stays false after a failed start, so H does not ask about windows then.
  windowServicesUp = hab != NULLHANDLE;
  roles["hab"] = hab;
  Record("WinInitialize(" + N(options) + ")");
  return hab;
}

HMQ __real__Z17WinCreateMsgQueuemi(HAB, LONG);
HMQ __wrap__Z17WinCreateMsgQueuemi(HAB hab, LONG size) {
  Record("WinCreateMsgQueue(" + H(hab, "hab") + ", " + N(size) + ")");
  const HMQ queue = __real__Z17WinCreateMsgQueuemi(hab, size);
  roles["hmq"] = queue;
  return queue;
}

int __real__Z12CreateCanvasm(HAB);
int __wrap__Z12CreateCanvasm(HAB hab) {
  Record("CreateCanvas(" + H(hab, "hab") + ")");
  // Placed after Record, since a guard made earlier would drop the CreateCanvas line itself. From
  // here on, the calls made while the canvas is set up are left out.
  const Inner inner;
  return __real__Z12CreateCanvasm(hab);
}

BOOL __real__Z16WinRegisterClassmPKcPFmmjmmEjj(HAB, PCSZ, PFNWP, ULONG, ULONG);
BOOL __wrap__Z16WinRegisterClassmPKcPFmmjmmEjj(HAB hab, PCSZ name, PFNWP proc, ULONG style,
                                               ULONG words) {
  Record("WinRegisterClass(" + H(hab, "hab") + ", " + Q(name) + ", " +
         (proc == MainWindowProc ? "MainWindowProc" : "other") + ", " + N(style) + ", " + N(words) +
         ")");
  return __real__Z16WinRegisterClassmPKcPFmmjmmEjj(hab, name, proc, style, words);
}

HWND __real__Z18WinCreateStdWindowmjPjPKcS1_jmjPm(HWND, ULONG, ULONG*, PCSZ, PCSZ, ULONG, HMODULE,
                                                  ULONG, HWND*);
HWND __wrap__Z18WinCreateStdWindowmjPjPKcS1_jmjPm(HWND parent, ULONG style, ULONG* flags,
                                                  PCSZ clientClass, PCSZ title, ULONG clientStyle,
                                                  HMODULE resources, ULONG id, HWND* client) {
  // Written before the window exists, with a second line after the real call. What the program
  // does while handling its creation messages, such as drawing the splash, therefore appears
  // between the two.
  Record("WinCreateStdWindow(" + H(parent, "desktop") + ", " + Hex(style) + ", " +
         (flags ? Hex(*flags) : "null") + ", " + Q(clientClass) + ", " + Q(title) + ", " +
         N(clientStyle) + ", " + N(resources) + ", " + N(id) + ")");
  const HWND frame = __real__Z18WinCreateStdWindowmjPjPKcS1_jmjPm(
      parent, style, flags, clientClass, title, clientStyle, resources, id, client);
  Record("WinCreateStdWindow returned");
  return frame;
}

BOOL __real__Z16WinDestroyWindowm(HWND);
BOOL __wrap__Z16WinDestroyWindowm(HWND hwnd) {
  // The handle is turned into its role while the frame still exists. The closing line below lets
  // calls made during destruction show as nested.
  Record("WinDestroyWindow(" + H(hwnd, "frame") + ")");
  const BOOL done = __real__Z16WinDestroyWindowm(hwnd);
  Record("WinDestroyWindow returned");
  return done;
}

BOOL __real__Z18WinDestroyMsgQueuem(HMQ);
BOOL __wrap__Z18WinDestroyMsgQueuem(HMQ queue) {
  Record("WinDestroyMsgQueue(" + H(queue, "hmq") + ")");
  return __real__Z18WinDestroyMsgQueuem(queue);
}

BOOL __real__Z12WinTerminatem(HAB);
BOOL __wrap__Z12WinTerminatem(HAB hab) {
  Record("WinTerminate(" + H(hab, "hab") + ")");
  // Cleared before the real call, so nothing recorded during termination asks the window services
  // about a handle.
  windowServicesUp = false;
  return __real__Z12WinTerminatem(hab);
}

HPOINTER __real__Z14WinLoadPointermmj(HWND, HMODULE, ULONG);
HPOINTER __wrap__Z14WinLoadPointermmj(HWND desktop, HMODULE resources, ULONG id) {
  Record("WinLoadPointer(" + H(desktop, "desktop") + ", " + N(resources) + ", " + N(id) + ")");
  const HPOINTER pointer = __real__Z14WinLoadPointermmj(desktop, resources, id);
  // Stored only after loading. The name is not removed when the pointer is destroyed, and it lasts
  // until the next WinInitialize.
  roles["pointer"] = pointer;
  return pointer;
}

BOOL __real__Z17WinDestroyPointerm(HPOINTER);
BOOL __wrap__Z17WinDestroyPointerm(HPOINTER pointer) {
  Record("WinDestroyPointer(" + H(pointer, "pointer") + ")");
  return __real__Z17WinDestroyPointerm(pointer);
}

BOOL __real__Z13WinSetPointermm(HWND, HPOINTER);
BOOL __wrap__Z13WinSetPointermm(HWND desktop, HPOINTER pointer) {
  Record("WinSetPointer(" + H(desktop, "desktop") + ", " + H(pointer, "pointer") + ")");
  return __real__Z13WinSetPointermm(desktop, pointer);
}

BOOL __real__Z8GpiErasem(HPS);
BOOL __wrap__Z8GpiErasem(HPS ps) {
  Record("GpiErase(" + H(ps, "canvas") + ")");
  return __real__Z8GpiErasem(ps);
}

FontEntry* __real__Z10ObtainFontmPKctt(HPS, const char*, std::uint16_t, std::uint16_t);
FontEntry* __wrap__Z10ObtainFontmPKctt(HPS ps, const char* face, std::uint16_t point,
                                       std::uint16_t typeBits) {
  Record("ObtainFont(" + H(ps, "canvas") + ", " + Q(face) + ", " + N(point) + ", " + Hex(typeBits) +
         ")");
  // Only the request for the font is logged; the calls made to find or create it are not.
  const Inner inner;
  return __real__Z10ObtainFontmPKctt(ps, face, point, typeBits);
}

int __real__Z10SelectFontmPK9FontEntry(HPS, const FontEntry*);
int __wrap__Z10SelectFontmPK9FontEntry(HPS ps, const FontEntry* entry) {
  std::string font = "null";
  // An index at or beyond kFaceCount is printed as null, like a missing entry, because it would
  // read past the end of kFaceNames.
  if (entry && entry->faceIndex < kFaceCount)
    font = Q(kFaceNames[entry->faceIndex]) + " " + N(entry->point) + " " + Hex(entry->typeBits);
  Record("SelectFont(" + H(ps, "canvas") + ", " + font + ")");
  const Inner inner;
  return __real__Z10SelectFontmPK9FontEntry(ps, entry);
}

BOOL __real__Z11GpiSetColormi(HPS, LONG);
BOOL __wrap__Z11GpiSetColormi(HPS ps, LONG colour) {
  Record("GpiSetColor(" + H(ps, "canvas") + ", " + N(colour) + ")");
  return __real__Z11GpiSetColormi(ps, colour);
}

BOOL __real__Z13GpiSetCharBoxmPK5SIZEF(HPS, const SIZEF*);
BOOL __wrap__Z13GpiSetCharBoxmPK5SIZEF(HPS ps, const SIZEF* box) {
  Record("GpiSetCharBox(" + H(ps, "canvas") + ", " +
         (box ? Fixed(box->cx) + " by " + Fixed(box->cy) : std::string("null")) + ")");
  return __real__Z13GpiSetCharBoxmPK5SIZEF(ps, box);
}

LONG __real__Z15GpiCharStringAtmPK6POINTLiPKc(HPS, const POINTL*, LONG, PCSZ);
LONG __wrap__Z15GpiCharStringAtmPK6POINTLiPKc(HPS ps, const POINTL* start, LONG count, PCSZ text) {
  // Takes exactly count characters, so the text needs no terminator at that point. The count > 0
  // test keeps a negative count from turning into a huge size. A null text shows as "", with its
  // count still printed beside it.
  const std::string shown =
      text && count > 0 ? std::string(text, static_cast<std::size_t>(count)) : std::string();
  Record("GpiCharStringAt(" + H(ps, "canvas") + ", " + (start ? P(*start) : "null") + ", " +
         N(count) + ", " + Q(shown.c_str()) + ")");
  return __real__Z15GpiCharStringAtmPK6POINTLiPKc(ps, start, count, text);
}

HPS __real__Z13WinBeginPaintmmP5RECTL(HWND, HPS, RECTL*);
HPS __wrap__Z13WinBeginPaintmmP5RECTL(HWND hwnd, HPS ps, RECTL* update) {
  // The real call comes first here, because the update rectangle and the paint handle are known
  // only afterwards. The role is set before anything else is recorded, so the fill, copy and end
  // that follow can print paintps.
  const HPS paint = __real__Z13WinBeginPaintmmP5RECTL(hwnd, ps, update);
  roles["paintps"] = paint;
  Record("WinBeginPaint(" + H(hwnd, "client") + ", " + N(ps) + ") gave " + R(update));
  return paint;
}

BOOL __real__Z11WinFillRectmPK5RECTLi(HPS, const RECTL*, LONG);
BOOL __wrap__Z11WinFillRectmPK5RECTLi(HPS ps, const RECTL* rect, LONG colour) {
  Record("WinFillRect(" + H(ps, "paintps") + ", " + R(rect) + ", " + N(colour) + ")");
  return __real__Z11WinFillRectmPK5RECTLi(ps, rect, colour);
}

LONG __real__Z9GpiBitBltmmiPK6POINTLij(HPS, HPS, LONG, const POINTL*, LONG, ULONG);
LONG __wrap__Z9GpiBitBltmmiPK6POINTLij(HPS target, HPS source, LONG count, const POINTL* points,
                                       LONG rop, ULONG options) {
  std::string shown;
  // Prints at most four points, and none when the pointer is null. Three points come out as "(0,0)
  // (640,480) (0,0)".
  for (LONG i = 0; points && i < count && i < 4; ++i) shown += (i ? " " : "") + P(points[i]);
  // The raster operation goes through ULONG so that a negative value prints as 8 hex digits and is
  // not sign-extended to 16.
  Record("GpiBitBlt(" + H(target, "paintps") + ", " + H(source, "canvas") + ", " + N(count) + ", " +
         shown + ", " + Hex(static_cast<ULONG>(rop)) + ", " + N(options) + ")");
  return __real__Z9GpiBitBltmmiPK6POINTLij(target, source, count, points, rop, options);
}

BOOL __real__Z11WinEndPaintm(HPS);
BOOL __wrap__Z11WinEndPaintm(HPS ps) {
  Record("WinEndPaint(" + H(ps, "paintps") + ")");
  return __real__Z11WinEndPaintm(ps);
}

LONG __real__Z16WinQuerySysValuemi(HWND, LONG);
LONG __wrap__Z16WinQuerySysValuemi(HWND desktop, LONG index) {
  Record("WinQuerySysValue(" + H(desktop, "desktop") + ", " + N(index) + ")");
  return __real__Z16WinQuerySysValuemi(desktop, index);
}

BOOL __real__Z16WinSetWindowTextmPKc(HWND, PCSZ);
BOOL __wrap__Z16WinSetWindowTextmPKc(HWND hwnd, PCSZ text) {
  Record("WinSetWindowText(" + H(hwnd, "frame") + ", " + Q(text) + ")");
  return __real__Z16WinSetWindowTextmPKc(hwnd, text);
}

BOOL __real__Z15WinSetWindowPosmmiiiij(HWND, HWND, LONG, LONG, LONG, LONG, ULONG);
BOOL __wrap__Z15WinSetWindowPosmmiiiij(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy,
                                       ULONG flags) {
  // The window to stand behind is printed as a plain number, so HWND_TOP appears as 3. The line is
  // written first, and whatever the frame sends while it resizes comes after it.
  Record("WinSetWindowPos(" + H(hwnd, "frame") + ", " + N(behind) + ", " + N(x) + ", " + N(y) +
         ", " + N(cx) + ", " + N(cy) + ", " + Hex(flags) + ")");
  return __real__Z15WinSetWindowPosmmiiiij(hwnd, behind, x, y, cx, cy, flags);
}

HWND __real__Z10WinFileDlgmmP7FILEDLG(HWND, HWND, FILEDLG*);
HWND __wrap__Z10WinFileDlgmmP7FILEDLG(HWND parent, HWND owner, FILEDLG* record) {
  // Copied before the real call, which receives a writable pointer to the same record. A null
  // record leaves the previous copy in place.
  if (record) {
    // Byte for byte, so that the test sees the padding as the program left it.
    std::memcpy(&lastFileDialog, record, sizeof lastFileDialog);
    lastFileDialogTitle = record->pszTitle ? record->pszTitle : "(none)";
  }
  Record("WinFileDlg(" + H(parent, "desktop") + ", " + H(owner, "client") + ")");
  return __real__Z10WinFileDlgmmP7FILEDLG(parent, owner, record);
}

int __real__Z16LoadPresentationPKcR12ReadObserver(const char*, ReadObserver&);
int __wrap__Z16LoadPresentationPKcR12ReadObserver(const char* path, ReadObserver& observer) {
  Record("LoadPresentation(" + Q(path) + ")");
  // The depth is file-wide, so calls that the observer causes during the read are left out as
  // well.
  const Inner inner;
  return __real__Z16LoadPresentationPKcR12ReadObserver(path, observer);
}

void __real__Z11RenderSheetmPK5Sheet(HPS, const Sheet*);
void __wrap__Z11RenderSheetmPK5Sheet(HPS ps, const Sheet* sheet) {
  // The sheet is named by its number, not its address, so a test can tell which sheet was drawn
  // and whether it was shown or drawn ahead.
  Record("RenderSheet(" + H(ps, "canvas") + ", " + (sheet ? "sheet " + N(sheet->number) : "null") +
         ")");
  const Inner inner;
  __real__Z11RenderSheetmPK5Sheet(ps, sheet);
}

BOOL __real__Z17WinInvalidateRectmPK5RECTLi(HWND, const RECTL*, BOOL);
BOOL __wrap__Z17WinInvalidateRectmPK5RECTLi(HWND hwnd, const RECTL* rect, BOOL children) {
  // Recorded before the real call: a frame that paints synchronously does so inside it, and its
  // paint lines must follow this one.
  Record("WinInvalidateRect(" + H(hwnd, "client") + ", " + R(rect) + ", " + N(children) + ")");
  return __real__Z17WinInvalidateRectmPK5RECTLi(hwnd, rect, children);
}

BOOL __real__Z10WinPostMsgmjmm(HWND, ULONG, MPARAM, MPARAM);
BOOL __wrap__Z10WinPostMsgmjmm(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Record("WinPostMsg(" + H(hwnd, "client") + ", " + Hex(msg) + ", " +
         N(static_cast<long long>(mp1)) + ", " + N(static_cast<long long>(mp2)) + ")");
  return __real__Z10WinPostMsgmjmm(hwnd, msg, mp1, mp2);
}

MRESULT __real__Z16WinDefWindowProcmjmm(HWND, ULONG, MPARAM, MPARAM);
MRESULT __wrap__Z16WinDefWindowProcmjmm(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Parameters print as one decimal number. MPFROM2SHORT(10, 20) is 20 * 65536 + 10 and appears as
  // 1310730.
  Record("WinDefWindowProc(" + H(hwnd, "client") + ", " + Hex(msg) + ", " +
         N(static_cast<long long>(mp1)) + ", " + N(static_cast<long long>(mp2)) + ")");
  return __real__Z16WinDefWindowProcmjmm(hwnd, msg, mp1, mp2);
}

ULONG __real__Z9WinDlgBoxmmPFmmjmmEmjPv(HWND, HWND, PFNWP, HMODULE, ULONG, void*);
ULONG __wrap__Z9WinDlgBoxmmPFmmjmmEmjPv(HWND parent, HWND owner, PFNWP proc, HMODULE resources,
                                        ULONG id, void* data) {
  // Of the data pointer only its presence is shown, since its address would differ between runs.
  // The real call returns when the box is closed, so everything logged while it is open lies
  // between this line and "WinDlgBox returned".
  Record("WinDlgBox(" + H(parent, "desktop") + ", " + H(owner, "client") + ", " +
         (proc == AboutDlgProc ? "AboutDlgProc" : "other") + ", " + N(resources) + ", " + N(id) +
         ", " + (data ? "data" : "null") + ")");
  const ULONG result = __real__Z9WinDlgBoxmmPFmmjmmEmjPv(parent, owner, proc, resources, id, data);
  Record("WinDlgBox returned");
  return result;
}

MRESULT __real__Z13WinDefDlgProcmjmm(HWND, ULONG, MPARAM, MPARAM);
MRESULT __wrap__Z13WinDefDlgProcmjmm(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The window handle is left out, as no role names the dialog and its bare number would tell a
  // test nothing.
  Record("WinDefDlgProc(" + Hex(msg) + ", " + N(static_cast<long long>(mp1)) + ", " +
         N(static_cast<long long>(mp2)) + ")");
  return __real__Z13WinDefDlgProcmjmm(hwnd, msg, mp1, mp2);
}

}  // extern "C"
