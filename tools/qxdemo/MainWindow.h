#pragma once
// The corpus browser: its form comes from a form file; this class wires the
// components together.
#include <memory>
#include <unordered_map>
#include <vector>

#include "StateReport.h"
#include "controls/Forms.h"
#include "rtl/String.h"

namespace MyFileHandling {
class TFileAndDirIterator;
}
namespace RichEditWithLinksU {
class TRichEditWithLinks;
}
namespace myELFilterComboBoxU {
class TmyELFilterCombo;
}
namespace MyElMemo {
class TMyElMemo;
}
namespace ColourListBox {
class TColourListBox;
}
namespace Useful_classes {
struct double_longint_rec;
}

namespace QxDemo {

class TDemoViewer;
class TLongWork;
class THostButton;
class THostCheckBox;
class THostComboBox;
class THostEdit;
class THostFileList;
class THostLabel;

// The window is never made smaller than this (the top bar's Open button
// ends at 796 px).
inline constexpr int kMinimumWidth = 820;
inline constexpr int kMinimumHeight = 540;

class TMainWindow {
public:
  TMainWindow();
  ~TMainWindow();
  Controls::TForm& Form() { return *FForm; }
  // What the window shows, for a state file.
  TStateReport& State() { return FState; }
  // Walks the folder and lists its texts; shows the first one. Called again
  // while a listing runs (from inside its yield), it stops that listing and
  // lists the newest folder asked for once the first has returned.
  void OpenFolder(const Rtl::String& folder);
  void ShowFile(int32_t index);
  void Step(bool previous);
  // Ends the long work in progress (Escape, the Stop button, closing).
  void StopWork();
  // What the window remembers between runs (QSettings): the keywords, the
  // colour and the file list's width; the folder and the geometry are the
  // caller's to use.
  void RestoreSettings();
  void SaveSettings();
  const Rtl::String& Folder() const;
  // Prints the notes to that PDF file.
  void PrintNotes(const Rtl::String& pdf);

private:
  template <class T>
  T& Find(const char16_t* name);
  void ListFolder(const Rtl::String& folder);
  void LoadAndShow(int32_t index);
  // Shows the loaded text again with or without its markup, keeping the
  // reader's place: the top line and the current hit.
  void ShowAgainInPlace();
  void ClearViewer();
  // The language of the shown text's folder; foundPage names the page the
  // loader found when it was to find it.
  void ShowLanguage(const Rtl::String& foundPage = {});
  void ShowTitle();
  void SetUpMenus();
  void ChooseFolder();
  void ShowCounter();
  // Highlights the keywords and selects hit number hit (from 0).
  void Rehighlight(int32_t hit = 0);
  void Recolour();
  void ShowProblems();
  void ReportState();
  void SetUpFocus();
  void SelectHit(const Useful_classes::double_longint_rec& hit);

  TStateReport FState;
  std::unique_ptr<Controls::TForm> FForm;
  std::unique_ptr<MyFileHandling::TFileAndDirIterator> FIterator;
  std::vector<Rtl::String> FFiles;
  // The names the person knows them by where they differ from the file's
  // own (a zip entry under its archive, not its cached copy), by row.
  std::unordered_map<size_t, Rtl::String> FShownElsewhere;
  // The folder FFiles were listed from, which the rows are relative to.
  Rtl::String FListedHead;
  const Rtl::String& ShownNameOf(int32_t row) const;
  // The file the viewer shows (-1: none) and whether its hits are those of
  // the keywords (not after a stopped search).
  int32_t FShown = -1;
  bool FHitsShown = false;
  int32_t FHighlightings = 0;  // done to the end, for the state file
  // What the last listing could not read, and why.
  struct TProblem {
    Rtl::String Where;
    Rtl::String Reason;
  };
  std::vector<TProblem> FProblems;
  std::unique_ptr<TLongWork> FWork;
  THostEdit* FFolderEdit = nullptr;
  THostFileList* FFileList = nullptr;
  THostCheckBox* FGrey = nullptr;
  THostCheckBox* FWithoutMarkup = nullptr;
  THostLabel* FCounter = nullptr;
  TDemoViewer* FViewer = nullptr;
  THostComboBox* FLanguage = nullptr;
  THostLabel* FStatus = nullptr;
  RichEditWithLinksU::TRichEditWithLinks* FNotes = nullptr;
  THostLabel* FNotesLabel = nullptr;
  myELFilterComboBoxU::TmyELFilterCombo* FFilter = nullptr;
  MyElMemo::TMyElMemo* FKeywordMemo = nullptr;
  ColourListBox::TColourListBox* FColours = nullptr;
};

}  // namespace QxDemo
