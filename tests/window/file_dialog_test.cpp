// SPDX-License-Identifier: MIT
// The file dialog: title, a pattern matched in any letter case, the chosen
// path on OK and nothing on Cancel.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "platform/win/file_dialog.h"
#include "window_fixture.h"

namespace {

// Each test gets its own temporary directory, a window and a filled record_. A test registers its
// steps with WhenModalLoopStartsForTesting before it calls Run, since Run returns only once the
// dialog has ended.
class FileDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(directory_.isValid());
    // Three names match "*.TVX" only if letter case is ignored; notes.txt must be filtered out.
    for (const char* name : {"talk.tvx", "TOUR.TVX", "notes.txt", "Mixed.Tvx"}) {
      QFile file(directory_.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    previous_ = QDir::currentPath();
    // The record names a pattern but no directory, so the current directory decides what is
    // listed. It belongs to the whole process, hence previous_ is saved first and restored in
    // TearDown.
    ASSERT_TRUE(QDir::setCurrent(directory_.path()));
    CreateWindow();
    record_ = FILEDLG{};
    record_.cbSize = sizeof(FILEDLG);
    record_.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    record_.pszTitle = title_;
    // szFullFile carries the pattern in and the chosen path out.
    std::strcpy(record_.szFullFile, "*.TVX");
  }
  void TearDown() override {
    QDir::setCurrent(previous_);
    WindowTest::TearDown();
  }
  void Run() { WinFileDlg(HWND_DESKTOP, client_, &record_); }

  // The names the dialog lists in the current directory, once it has read it.
  static QStringList ListedNames(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return {};
    const QModelIndex parent = model->index(dialog.directory().absolutePath());
    // QFileSystemModel reads directories in a separate thread, so rows turn up only while events
    // run; three is the number of files that match.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(parent) >= 3; }));
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row)
      names << model->fileName(model->index(row, 0, parent));
    // The default sort is case-sensitive, capitals first: "Mixed.Tvx", "TOUR.TVX", "talk.tvx".
    names.sort();
    return names;
  }

  QTemporaryDir directory_;
  QString previous_;
  char title_[32] = "Select presentation file";
  FILEDLG record_{};
};

TEST_F(FileDialogTest, ListsPresentationFilesInAnyCaseAndReturnsTheChosenPath) {
  bool ran = false;
  WhenModalLoopStartsForTesting([&](QWidget* widget) {
    ran = true;
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    // A failed ASSERT leaves only this lambda, not the test; ran shows afterwards that the lambda
    // was entered at all.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Select presentation file");
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // Canonical paths, because the temporary directory may be reached through a symbolic link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(directory_.path()).canonicalPath());
    EXPECT_FALSE(FrameWidgetForTesting(frame_)->isEnabled());
    EXPECT_EQ(ListedNames(*dialog), (QStringList{"Mixed.Tvx", "TOUR.TVX", "talk.tvx"}));
    EXPECT_TRUE(ChooseFileForTesting(dialog, "talk.tvx"));
  });
  Run();
  EXPECT_TRUE(ran);
  EXPECT_EQ(record_.lReturn, static_cast<LONG>(DID_OK));
  const QString expected = QDir(directory_.path()).filePath("talk.tvx");
  EXPECT_EQ(QFileInfo(QFile::decodeName(record_.szFullFile)).canonicalFilePath(),
            QFileInfo(expected).canonicalFilePath());
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isEnabled());
}

TEST_F(FileDialogTest, CentredStandsInTheMiddleOfTheOwner) {
  QWidget* owner = FrameWidgetForTesting(frame_);
  owner->move(40, 30);
  // Both centres are taken while the dialog is open and compared after Run.
  QPoint dialogCentre, ownerCentre;
  WhenModalLoopStartsForTesting([&](QWidget* widget) {
    dialogCentre = widget->frameGeometry().center();
    ownerCentre = owner->frameGeometry().center();
    qobject_cast<QFileDialog*>(widget)->reject();
  });
  Run();
  // Allows one pel of rounding on each axis: an offset of (1, 1) has length 2.
  EXPECT_LE((dialogCentre - ownerCentre).manhattanLength(), 2)
      << "dialog centre " << dialogCentre.x() << "," << dialogCentre.y() << " owner centre "
      << ownerCentre.x() << "," << ownerCentre.y();
}

TEST_F(FileDialogTest, CancelReturnsNothing) {
  WhenModalLoopStartsForTesting(
      [](QWidget* widget) { qobject_cast<QFileDialog*>(widget)->reject(); });
  Run();
  EXPECT_NE(record_.lReturn, static_cast<LONG>(DID_OK));
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isEnabled());
}

TEST_F(FileDialogTest, QuitWhileOpenCancelsAndStaysQueued) {
  // Drops what creating the window queued, so that the count below is of WM_QUIT alone.
  ClearQueueForTesting();
  // Nothing here closes the dialog, so Run returning shows that the posted WM_QUIT ended it.
  WhenModalLoopStartsForTesting([this](QWidget*) { WinPostMsg(client_, WM_QUIT, 0, 0); });
  Run();
  EXPECT_NE(record_.lReturn, static_cast<LONG>(DID_OK));
  ASSERT_EQ(QueuedMessagesForTesting().size(), 1u);
  EXPECT_EQ(QueuedMessagesForTesting()[0].msg, WM_QUIT);
}

TEST(ChosenPath, StoredWithItsZeroOnlyWhenItFits) {
  struct Case {
    std::size_t length;
    bool stored;
  };
  // CCHMAXPATH - 1 characters plus the zero just fill the buffer; one more is refused, and so is
  // an empty path.
  constexpr Case cases[] = {
      {1, true}, {CCHMAXPATH - 1, true}, {CCHMAXPATH, false}, {CCHMAXPATH + 10, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    FILEDLG record{};
    std::strcpy(record.szFullFile, "*.TVX");
    const QByteArray path(static_cast<qsizetype>(c.length), 'a');
    EXPECT_EQ(pm::win::StoreChosenPath(record, path), c.stored);
    if (c.stored) {
      // Bounded, so a missing zero gives CCHMAXPATH and fails instead of reading past the field.
      EXPECT_EQ(strnlen(record.szFullFile, CCHMAXPATH), c.length);
    } else {
      // A refused path leaves the earlier contents whole, with no part of it copied.
      EXPECT_STREQ(record.szFullFile, "*.TVX");
    }
  }
}

}  // namespace
