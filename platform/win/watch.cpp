// Files watched for changes. Editors save by writing a new file and renaming
// it onto the old name, which ends a watch on the file itself, so the folder
// is watched too and the file taken up again whenever it is back. A change is
// posted only when the file's identity, size or time differ from what was
// seen last, so one save gives one message however many signals it raises.
#include <sys/stat.h>

#include <QFileInfo>
#include <QFileSystemWatcher>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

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
  return stamp;
}

void Recheck(HWND hwnd) {
  auto found = TheLayer().watches.find(hwnd);
  if (found == TheLayer().watches.end()) return;
  FileWatch& watch = found->second;
  const QString path = QString::fromLocal8Bit(watch.path.c_str());
  if (!watch.watcher->files().contains(path) && QFileInfo::exists(path))
    watch.watcher->addPath(path);
  const FileStamp now = StampOf(watch.path);
  if (now == watch.seen) return;
  watch.seen = now;
  if (now.exists) WinPostMsg(hwnd, watch.msg, 0, 0);
}

}  // namespace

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
  watch.watcher = std::make_unique<QFileSystemWatcher>();
  const QString file = QString::fromLocal8Bit(path);
  const QString folder = QFileInfo(file).absolutePath();
  watch.watcher->addPath(folder);
  if (QFileInfo::exists(file)) watch.watcher->addPath(file);
  QObject::connect(watch.watcher.get(), &QFileSystemWatcher::fileChanged,
                   [hwnd](const QString&) { Recheck(hwnd); });
  QObject::connect(watch.watcher.get(), &QFileSystemWatcher::directoryChanged,
                   [hwnd](const QString&) { Recheck(hwnd); });
  layer.watches.emplace(hwnd, std::move(watch));
  return TRUE;
}
