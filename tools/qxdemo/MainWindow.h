#pragma once
// The corpus browser: its form comes from a form file; this class wires the
// components together.
#include <memory>
#include <optional>
#include <vector>

#include "StateReport.h"
#include "controls/Forms.h"
#include "rtl/String.h"

namespace MyFileHandling { class TFileAndDirIterator; }
namespace RicheditSourceTextU { class TSourceTextRichEdit; }
namespace RichEditWithLinksU { class TRichEditWithLinks; }
namespace myELFilterComboBoxU { class TmyELFilterCombo; }
namespace MyElMemo { class TMyElMemo; }
namespace ColourListBox { class TColourListBox; }
namespace Useful_classes { struct double_longint_rec; }

namespace QxDemo {

class THostButton;
class THostCheckBox;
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
  // Prints the notes to that PDF file.
  void PrintNotes(const Rtl::String& pdf);

private:
  template <class T> T& Find(const char16_t* name);
  void ListFolder(const Rtl::String& folder);
  void ShowCounter();
  void Rehighlight();
  void ReportState();
  void SetUpFocus();
  void SelectHit(const Useful_classes::double_longint_rec& hit);

  TStateReport FState;
  std::unique_ptr<Controls::TForm> FForm;
  std::unique_ptr<MyFileHandling::TFileAndDirIterator> FIterator;
  std::vector<Rtl::String> FFiles;
  bool FListing = false;
  std::optional<Rtl::String> FNextFolder;
  THostEdit* FFolderEdit = nullptr;
  THostFileList* FFileList = nullptr;
  THostCheckBox* FGrey = nullptr;
  THostCheckBox* FWithoutMarkup = nullptr;
  THostLabel* FCounter = nullptr;
  RicheditSourceTextU::TSourceTextRichEdit* FViewer = nullptr;
  RichEditWithLinksU::TRichEditWithLinks* FNotes = nullptr;
  THostLabel* FNotesLabel = nullptr;
  myELFilterComboBoxU::TmyELFilterCombo* FFilter = nullptr;
  MyElMemo::TMyElMemo* FKeywordMemo = nullptr;
  ColourListBox::TColourListBox* FColours = nullptr;
};

}  // namespace QxDemo
