#include "MainWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "FocusLook.h"
#include "HostControls.h"
#include "KeyActions.h"
#include "PdfTarget.h"
#include "MainFormText.h"
#include "PrintChoice.h"
#include "SnapHandling.h"
#include "ColourListBox.h"
#include "MyElMemo.h"
#include "MyFileHandling.h"
#include "myELFilterComboBoxU.h"
#include "RichEditWithLinksU.h"
#include "RicheditSourceTextU.h"
#include "myElSplit3.h"
#include "controls/Printers.h"
#include "rtl/Files.h"
#include "rtl/Exception.h"
#include "rtl/FormFiles.h"
#include "rtl/MessageBox.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"

namespace QxDemo {

namespace {

// The language of a text from the folder it lies in; 0 is Western European.
uint32_t LanguageOf(const Rtl::String& fileName) {
  const std::pair<const char16_t*, uint32_t> folders[] = {
      {u"/portugues/", 0x0816}, {u"/francais/", 0x040C}, {u"/russkij/", 0x0419}, {u"/nihongo/", 0x0411},
      {u"/zhongwen/", 0x0804}, {u"/hangugeo/", 0x0412}, {u"/phasathai/", 0x041E}};
  for (const auto& [folder, lcid] : folders)
    if (fileName.find(folder) != Rtl::String::npos) return lcid;
  return 0;
}

// A file's row in the list: its name below the head folder (a zip entry
// under its archive), with control characters shown as their pictures so
// that every file is one row.
Rtl::String RowText(const Rtl::String& head, const Rtl::String& shownName) {
  Rtl::String rel = shownName.compare(0, head.size(), head) == 0 ? shownName.substr(head.size()) : shownName;
  if (!rel.empty() && rel[0] == u'/') rel.erase(0, 1);
  for (char16_t& c : rel) {
    if (c < 0x20) c = static_cast<char16_t>(0x2400 + c);
    else if (c == 0x7F) c = u'\u2421';
  }
  return rel;
}

// A handler that reports a failure in a message box: an exception must not
// cross the window system's event loop.
Controls::TNotifyEvent Guarded(std::function<void()> action) {
  return [action = std::move(action)](Rtl::TObject*) {
    try {
      action();
    } catch (const Rtl::Exception& e) {
      Rtl::MessageBox(e.Message(), u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    }
  };
}

}  // namespace

template <class T>
T& TMainWindow::Find(const char16_t* name) {
  auto* c = dynamic_cast<T*>(FForm->FindComponent(name));
  if (!c) throw Rtl::Exception(Rtl::String(u"The main form lacks ") + name);
  return *c;
}

TMainWindow::TMainWindow() : FIterator(std::make_unique<MyFileHandling::TFileAndDirIterator>(nullptr)) {
  std::unique_ptr<Rtl::TComponent> root = Rtl::CreateComponentFromText(kMainFormText, nullptr);
  FForm.reset(dynamic_cast<Controls::TForm*>(root.get()));
  if (!FForm) throw Rtl::Exception(u"The main form file does not describe a form");
  root.release();

  FFolderEdit = &Find<THostEdit>(u"FolderEdit");
  FFileList = &Find<THostFileList>(u"FileList");
  FGrey = &Find<THostCheckBox>(u"GreyCheck");
  FWithoutMarkup = &Find<THostCheckBox>(u"WithoutMarkupCheck");
  FCounter = &Find<THostLabel>(u"CounterLabel");
  FViewer = &Find<RicheditSourceTextU::TSourceTextRichEdit>(u"Viewer");
  FNotes = &Find<RichEditWithLinksU::TRichEditWithLinks>(u"Notes");
  FNotesLabel = &Find<THostLabel>(u"NotesLabel");
  FFilter = &Find<myELFilterComboBoxU::TmyELFilterCombo>(u"FilterCombo");
  FKeywordMemo = &Find<MyElMemo::TMyElMemo>(u"KeywordMemo");
  FColours = &Find<ColourListBox::TColourListBox>(u"ColourList");
  HandleSnapButtons(Find<myElSplit3::TmyElButtonedSplitter>(u"Splitter"), *FFileList);
  ShowColourNames(*FColours);
  FColours->TryToSelect(Rtl::clYellow);
  FColours->OnClick = Guarded([this] {
    UseHighlightColour(*FViewer, FColours->SelectedColour());
    Rehighlight();
  });
  // A mask counts once it is chosen from the list or entered; each key
  // typed changes the text too, and listing the folder then would get in
  // the way of typing.
  auto relist = Guarded([this] {
    if (!FFolderEdit->Text().empty()) OpenFolder(FFolderEdit->Text());
  });
  FFilter->OnChange = [this, relist](Rtl::TObject* sender) {
    if (FFilter->ItemIndex() >= 0) relist(sender);
  };
  OnReturnKey(*FFilter, [relist] { relist(nullptr); });
  Find<THostButton>(u"ApplyButton").OnClick = Guarded([this] { Rehighlight(); });
  FNotes->OnHyperlinkClicked = [this](Rtl::TObject*, int32_t, int32_t, const Rtl::String& text) {
    FNotesLabel->SetCaption(u"Link: " + text);
  };
  auto printToPdf = [this] {
    std::optional<Rtl::String> pdf =
        AskPdfFileName(Find<THostButton>(u"PrintButton"), FFolderEdit->Text(), u"notes.pdf");
    if (!pdf) return;
    PrintNotes(*pdf);
    Rtl::MessageBox(u"The notes were printed to " + *pdf, u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Information);
  };
  Find<THostButton>(u"PrintButton").OnClick = Guarded([this, printToPdf] {
    ChoosePrintTarget(Find<THostButton>(u"PrintButton"), printToPdf,
                      [this](const Rtl::String& queue) { PrintNotesOnQueue(*FNotes, u"Notes of " + FFolderEdit->Text(), queue); });
  });

  Controls::TNotifyEvent open = Guarded([this] { OpenFolder(FFolderEdit->Text()); });
  Find<THostButton>(u"OpenButton").OnClick = open;
  FFolderEdit->OnAccept = open;
  Controls::TNotifyEvent show = Guarded([this] { ShowFile(FFileList->ItemIndex()); });
  FFileList->OnSelect = show;
  // Enter opens the current file for reading: shown, with the focus in it.
  OnReturnKey(*FFileList, [open = Guarded([this] {
                 ShowFile(FFileList->ItemIndex());
                 FViewer->SetFocus();
               })] { open(nullptr); });
  FGrey->OnClick = show;
  FWithoutMarkup->OnClick = show;
  Find<THostButton>(u"PrevButton").OnClick = [this](Rtl::TObject*) { Step(true); };
  Find<THostButton>(u"NextButton").OnClick = [this](Rtl::TObject*) { Step(false); };
  SetUpFocus();
  ReportState();
}

void TMainWindow::SetUpFocus() {
  auto control = [this](const char16_t* name) { return &Find<Controls::TWinControl>(name); };
  // Reading order: the top bar, the file list, then the viewer's column from
  // top to bottom, then the side column.
  SetTabOrder({control(u"FolderEdit"), control(u"FilterCombo"), control(u"OpenButton"), control(u"FileList"),
               control(u"GreyCheck"), control(u"WithoutMarkupCheck"), control(u"PrevButton"),
               control(u"NextButton"), control(u"Viewer"), control(u"PrintButton"), control(u"Notes"),
               control(u"KeywordMemo"), control(u"ApplyButton"), control(u"ColourList")});
  ShowFocusRings({control(u"FileList"), control(u"Viewer"), control(u"Notes"), control(u"KeywordMemo"),
                  control(u"ColourList")});
}

void TMainWindow::ReportState() {
  auto utf8 = [](const Rtl::String& s) { return Rtl::ToUtf8(s); };
  FState.Add("folder", [this, utf8] { return utf8(FFolderEdit->Text()); });
  FState.Add("filter.text", [this, utf8] { return utf8(FFilter->Text()); });
  FState.Add("filter.mask", [this, utf8] { return utf8(FFilter->Mask()); });
  FState.Add("files.count", [this] { return std::to_string(FFileList->Items().size()); });
  FState.Add("files.current", [this] { return std::to_string(FFileList->ItemIndex()); });
  FState.Add("files.rows", [this, utf8] {
    std::string rows;
    for (const Rtl::String& item : FFileList->Items()) rows += utf8(item) + '\n';
    return rows;
  });
  FState.Add("files.current_rect", [this] {
    Controls::TRect r = FFileList->RowOnScreen(FFileList->ItemIndex());
    return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width()) + " " +
           std::to_string(r.Height());
  });
  FState.Add("viewer.file", [this, utf8] {
    int32_t i = FFileList->ItemIndex();
    return i >= 0 && i < static_cast<int32_t>(FFiles.size()) ? utf8(FFiles[static_cast<size_t>(i)]) : std::string();
  });
  FState.Add("counter", [this, utf8] { return utf8(FCounter->Caption()); });
  FState.Add("viewer.selection", [this, utf8] {
    return std::to_string(FViewer->SelStart()) + " " + std::to_string(FViewer->SelLength()) + " " +
           utf8(FViewer->SelText());
  });
  FState.Add("memo.lines", [this, utf8] {
    std::string lines;
    for (int32_t i = 0; i < FKeywordMemo->Lines().Count(); ++i) lines += utf8(FKeywordMemo->Lines()[i]) + '\n';
    return lines;
  });
  FState.Add("memo.selection", [this] {
    return std::to_string(FKeywordMemo->SelStart()) + " " + std::to_string(FKeywordMemo->SelLength());
  });
  FState.Add("notes.label", [this, utf8] { return utf8(FNotesLabel->Caption()); });
  FState.Add("print.button_rect", [this] { return ScreenRect(Find<THostButton>(u"PrintButton")); });
  AddSnapAndColourState(FState, Find<myElSplit3::TmyElButtonedSplitter>(u"Splitter"), *FColours, *FViewer);
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::OpenFolder(const Rtl::String& folder) {
  if (FListing) {
    FNextFolder = folder;
    FIterator->Stop();
    return;
  }
  FListing = true;
  const struct TListingDone {
    bool& Listing;
    ~TListingDone() { Listing = false; }
  } done{FListing};
  FNextFolder = folder;
  while (FNextFolder) {
    const Rtl::String next = *std::exchange(FNextFolder, std::nullopt);
    ListFolder(next);
  }
}

void TMainWindow::ListFolder(const Rtl::String& folder) {
  Rtl::String head = Rtl::ExcludeTrailingPathDelimiter(Rtl::ExpandFileName(folder));
  FFolderEdit->SetText(head);
  if (!Rtl::DirectoryExists(head)) {
    Rtl::MessageBox(u"There is no folder " + head, u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    return;
  }
  FIterator->SetHeadDir(head);
  const Rtl::String mask = FFilter->Mask().empty() ? Rtl::String(u"*.*") : FFilter->Mask();
  FIterator->SetFileMask(mask);
  FIterator->SetZipMask(mask);
  FIterator->SetIncludeSubFolders(true);
  FIterator->SetReadZipfiles(true);
  FIterator->IterateFindingFiles();
  if (FNextFolder) return;  // stopped for another folder
  FFiles.clear();
  std::vector<Rtl::String> shown;
  FIterator->OnProcessingAFile = [&](const Rtl::String& fullName, Perusedir::TMySearchRec& sr) {
    FFiles.push_back(fullName);
    shown.push_back(RowText(head, MyFileHandling::ShownName(fullName, sr)));
  };
  FIterator->ProcessAllFilesFound();
  FIterator->OnProcessingAFile = nullptr;
  if (FNextFolder) return;
  FFileList->SetItems(shown);
  // The folder's notes, with their links and e-mail addresses made live.
  Rtl::String notes = Rtl::IncludeTrailingPathDelimiter(head) + u"notes.txt";
  FNotes->Clear();
  if (Rtl::FileExists(notes)) {
    FNotes->Lines().LoadFromFile(notes);
    FNotes->FindAndSelectMailtos();
    // To the top without taking the focus (ScrollToTop would take it from
    // the control the user is working in).
    FNotes->SetSelStart(0);
    FNotes->ScrollCaret();
  }
  // The first text worth showing: one with markup when there is one.
  int32_t first = FFiles.empty() ? -1 : 0;
  for (size_t i = 0; i < FFiles.size(); ++i)
    if (FFiles[i].find(u"/anotados/") != Rtl::String::npos) { first = static_cast<int32_t>(i); break; }
  FFileList->SetItemIndex(first);
}

void TMainWindow::ShowFile(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(FFiles.size())) return;
  // A copy: a folder opened from inside the load's yield replaces the list.
  const Rtl::String file = FFiles[static_cast<size_t>(index)];
  FViewer->SetWithOrWithoutMarkup(FWithoutMarkup->Checked());
  if (!FViewer->LoadedASourceText(file, LanguageOf(file), nullptr)) {
    Rtl::MessageBox(u"Cannot show " + file, u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    return;
  }
  Rehighlight();
}

void TMainWindow::Rehighlight() {
  // The memo's lines are the keywords; it colours them itself too.
  Rtl::TStringList words;
  for (int32_t i = 0; i < FKeywordMemo->Lines().Count(); ++i) {
    Rtl::String w = Rtl::Trim(FKeywordMemo->Lines()[i]);
    if (!w.empty()) words.Add(w);
  }
  FKeywordMemo->TheKeyWords->Assign(words);
  FKeywordMemo->Invalidate();
  // Highlighting starts from the default colours, so the markup is greyed after it.
  FViewer->HighlightKWs(words, nullptr);
  if (FGrey->Checked() && !FWithoutMarkup->Checked()) FViewer->ColourMarkupGrey(nullptr);
  FViewer->SelectedHighlight = -1;
  if (FViewer->HighlightsFoundCount() > 0) SelectHit(FViewer->GotoNextKW(false));
  else FViewer->SetSelLength(0);  // the last hit of the old keywords is gone
  ShowCounter();
}

void TMainWindow::Step(bool previous) {
  if (FViewer->HighlightsFoundCount() == 0) return;
  SelectHit(FViewer->GotoNextKW(previous));
  ShowCounter();
}

void TMainWindow::SelectHit(const Useful_classes::double_longint_rec& hit) {
  // The viewer marks a hit by its first character; a person looks for the word.
  if (hit.first >= 0 && hit.second > 1) FViewer->SetSelLength(hit.second);
}

void TMainWindow::PrintNotes(const Rtl::String& pdf) {
  // The printer writes the file beside its name and puts it there whole.
  Controls::Printer()->SetOutputFileName(pdf);
  FNotes->SetPrintHeader(u"Notes of " + FFolderEdit->Text());
  FNotes->Print(u"qxdemo notes");
}

void TMainWindow::ShowCounter() {
  int32_t n = FViewer->HighlightsFoundCount();
  int32_t m = n == 0 ? 0 : FViewer->SelectedHighlight + 1;
  FCounter->SetCaption(Rtl::IntToStr(m) + u" of " + Rtl::IntToStr(n));
}

}  // namespace QxDemo
