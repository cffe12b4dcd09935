// SPDX-License-Identifier: MIT
// Files watched for changes. Editors save by writing a new file and renaming
// it onto the old name, which ends a watch on the file itself, so the folder
// is watched too and the file taken up again whenever the name means another
// file (a rename, a link, a symbolic link). A change is told only once the
// file has stayed the same for a settle time, and only when its identity,
// size or time differ from what was told last, so one save gives one message
// however many pieces it is written in. A folder that goes away is told,
// and looked for until it is back.
#include <sys/stat.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

// The folder is looked at this often: a folder renamed away tells its own
// watch nothing.
constexpr int kLookAgainMs = 250;

bool SameFile(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode;
}

FileWatch* WatchOf(HWND hwnd) {
  auto found = TheLayer().watches.find(hwnd);
  return found == TheLayer().watches.end() ? nullptr : &found->second;
}

void Tell(HWND hwnd, const FileWatch& watch, ULONG what) {
  WinPostMsg(hwnd, watch.msg, MPFROMLONG(what), 0);
}

// The watcher follows the file the name means now.
void FollowName(FileWatch& watch, const FileStamp& now) {
  const QString path = QString::fromLocal8Bit(watch.path.c_str());
  const bool following = watch.watcher->files().contains(path);
  if (following && SameFile(now, watch.watched)) return;
  if (following) watch.watcher->removePath(path);
  watch.watched = FileStamp{};
  if (now.exists && watch.watcher->addPath(path)) watch.watched = now;
}

// The folder is watched while it is there; when it goes, the watch says so
// and looks for it until it is back.
bool KeepFolder(HWND hwnd, FileWatch& watch) {
  const QString folder = QString::fromLocal8Bit(watch.folder.c_str());
  const bool there = QFileInfo(folder).isDir();
  if (there && !watch.watcher->directories().contains(folder)) watch.watcher->addPath(folder);
  if (there == !watch.lost) return there;
  watch.lost = !there;
  Tell(hwnd, watch, there ? WATCH_RESUMED : WATCH_LOST);
  return there;
}

// Something happened to the file or its folder: wait until it settles.
void Recheck(HWND hwnd) {
  FileWatch* watch = WatchOf(hwnd);
  if (watch == nullptr) return;
  if (!KeepFolder(hwnd, *watch)) return;
  const FileStamp now = StampOf(watch->path);
  FollowName(*watch, now);
  watch->settling = now;
  if (now == watch->seen) {
    watch->settle->stop();
    return;
  }
  watch->settle->start(static_cast<int>(WATCH_SETTLE_MS));
}

// The periodic look: only a folder that went or came back is news.
void LookAtFolder(HWND hwnd) {
  FileWatch* watch = WatchOf(hwnd);
  if (watch == nullptr) return;
  const QString folder = QString::fromLocal8Bit(watch->folder.c_str());
  const bool there = QFileInfo(folder).isDir();
  if (there == !watch->lost && (!there || watch->watcher->directories().contains(folder))) return;
  Recheck(hwnd);
}

// The settle time is over: told when the file stayed the same, else waited
// for again.
void Settled(HWND hwnd) {
  FileWatch* watch = WatchOf(hwnd);
  if (watch == nullptr) return;
  const FileStamp now = StampOf(watch->path);
  FollowName(*watch, now);
  if (now != watch->settling) {
    watch->settling = now;
    watch->settle->start(static_cast<int>(WATCH_SETTLE_MS));
    return;
  }
  if (now == watch->seen) return;
  watch->seen = now;
  if (now.exists) Tell(hwnd, *watch, WATCH_CHANGED);
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.inode = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::int64_t>(status.st_size);
  stamp.seconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
  stamp.nanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  stamp.changeSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
  stamp.changeNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
  return stamp;
}

}  // namespace pm::win

using namespace pm::win;

BOOL WinWatchFile(HWND hwnd, PCSZ path, ULONG msg) {
  Layer& layer = TheLayer();
  if (!layer.initialised || !LookUpWindow(hwnd)) return FALSE;
  layer.watches.erase(hwnd);
  if (path == nullptr || *path == '\0') return TRUE;
  FileWatch watch;
  watch.path = path;
  watch.msg = msg;
  watch.seen = StampOf(watch.path);
  watch.settling = watch.seen;
  const QString file = QString::fromLocal8Bit(path);
  watch.folder = QFileInfo(file).absolutePath().toLocal8Bit().toStdString();
  watch.watcher = std::make_unique<QFileSystemWatcher>();
  watch.settle = std::make_unique<QTimer>();
  watch.settle->setSingleShot(true);
  watch.lookAgain = std::make_unique<QTimer>();
  QObject::connect(watch.watcher.get(), &QFileSystemWatcher::fileChanged,
                   [hwnd](const QString&) { Recheck(hwnd); });
  QObject::connect(watch.watcher.get(), &QFileSystemWatcher::directoryChanged,
                   [hwnd](const QString&) { Recheck(hwnd); });
  QObject::connect(watch.settle.get(), &QTimer::timeout, [hwnd] { Settled(hwnd); });
  QObject::connect(watch.lookAgain.get(), &QTimer::timeout, [hwnd] { LookAtFolder(hwnd); });
  FileWatch& kept = layer.watches.emplace(hwnd, std::move(watch)).first->second;
  const QString folder = QString::fromLocal8Bit(kept.folder.c_str());
  if (QFileInfo(folder).isDir())
    kept.watcher->addPath(folder);
  else
    kept.lost = true;
  kept.lookAgain->start(kLookAgainMs);
  FollowName(kept, kept.seen);
  return TRUE;
}
