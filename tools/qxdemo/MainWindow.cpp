/*
 * Builds the form from its text description, finds its controls by name and connects them.
 * ListFolder fills FFiles, and a row of the file list is an index into it; ShowFile loads that
 * file into the viewer, and Rehighlight then searches it for the memo's keywords and selects a
 * hit. Listing, loading and searching run through FWork, which shows their progress and lets them
 * be stopped midway. FShown and FHitsShown therefore say what the viewer really holds: both are
 * reset before new work, and FHitsShown returns only after a finished search. The constructor must
 * wire the controls before it builds the menus, which read them.
 */
#include "MainWindow.h"

#include <QFileDialog>
#include <QSettings>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "ColourListBox.h"
#include "DemoViewer.h"
#include "FocusLook.h"
#include "HostControls.h"
#include "KeyActions.h"
#include "Languages.h"
#include "LongWork.h"
#include "MainFormText.h"
#include "MainMenu.h"
#include "MyElMemo.h"
#include "MyFileHandling.h"
#include "PdfTarget.h"
#include "PrintChoice.h"
#include "RichEditWithLinksU.h"
#include "RicheditSourceTextU.h"
#include "SnapHandling.h"
#include "controls/Printers.h"
#include "controls/QtHost.h"
#include "myELFilterComboBoxU.h"
#include "myElSplit3.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/FormFiles.h"
#include "rtl/MessageBox.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"

namespace QxDemo {

namespace {

QString ToQ(const Rtl::String& s) { return QString::fromStdString(Rtl::ToUtf8(s)); }
Rtl::String FromQ(const QString& s) { return Rtl::FromUtf8(s.toStdString()); }

// A file's row in the list: its name below the head folder (a zip entry
// under its archive), with control characters shown as their pictures so
// that every file is one row.
Rtl::String RowText(const Rtl::String& head, const Rtl::String& shownName) {
  // With head "/c", "/c/a/b.txt" first becomes "/a/b.txt" and then "a/b.txt". A name that does not
  // start with head is kept whole, apart from one leading slash.
  Rtl::String rel = shownName.compare(0, head.size(), head) == 0 ? shownName.substr(head.size()) : shownName;
  if (!rel.empty() && rel[0] == u'/') rel.erase(0, 1);
  for (char16_t& c : rel) {
    // Unicode has the pictures of the control characters in their own order from U+2400, so a tab
    // (0x09) becomes U+2409. Delete lies outside that run and needs its own case.
    if (c < 0x20) c = static_cast<char16_t>(0x2400 + c);
    else if (c == 0x7F) c = u'\u2421';
  }
  return rel;
}

// A handler that reports a failure in a message box: an exception must not
// cross the window system's event loop.
Controls::TNotifyEvent Guarded(std::function<void()> action) {
  // The action is moved into the returned handler, which can be stored and called long after the
  // caller's function object is gone. Only Rtl::Exception ends in the message box.
  return [action = std::move(action)](Rtl::TObject*) {
    try {
      action();
    } catch (const Rtl::Exception& e) {
      Rtl::MessageBox(e.Message(), u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    }
  };
}

}  // namespace

// Looks a component up by name and type. The cast gives null both for a missing name and for a
// component of another type, so either one throws here and not at a later use. The form owns the
// result.
template <class T>
T& TMainWindow::Find(const char16_t* name) {
  auto* c = dynamic_cast<T*>(FForm->FindComponent(name));
  if (!c) throw Rtl::Exception(Rtl::String(u"The main form lacks ") + name);
  return *c;
}

constexpr const char16_t* kCaption = u"QX corpus browser";

TMainWindow::TMainWindow() : FIterator(std::make_unique<MyFileHandling::TFileAndDirIterator>(nullptr)) {
  // The root belongs to this pointer until the cast has proved it a form. If the cast gives null,
  // the throw below still frees the component; if it succeeds, release() leaves FForm as the only
  // owner.
  std::unique_ptr<Rtl::TComponent> root = Rtl::CreateComponentFromText(kMainFormText, nullptr);
  FForm.reset(dynamic_cast<Controls::TForm*>(root.get()));
  if (!FForm) throw Rtl::Exception(u"The main form file does not describe a form");
  root.release();

  // The pointers kept from here on are borrowed from the form and live as long as FForm. A name
  // missing from the form text stops the construction with an exception.
  FFolderEdit = &Find<THostEdit>(u"FolderEdit");
  FFileList = &Find<THostFileList>(u"FileList");
  FGrey = &Find<THostCheckBox>(u"GreyCheck");
  FWithoutMarkup = &Find<THostCheckBox>(u"WithoutMarkupCheck");
  FCounter = &Find<THostLabel>(u"CounterLabel");
  FViewer = &Find<TDemoViewer>(u"Viewer");
  FLanguage = &Find<THostComboBox>(u"LanguageCombo");
  FStatus = &Find<THostLabel>(u"StatusLabel");
  // FWork writes to the status label, so FStatus has to be found before this.
  FWork = std::make_unique<TLongWork>(*FStatus, Find<THostButton>(u"StopButton"));
  FNotes = &Find<RichEditWithLinksU::TRichEditWithLinks>(u"Notes");
  FNotesLabel = &Find<THostLabel>(u"NotesLabel");
  FFilter = &Find<myELFilterComboBoxU::TmyELFilterCombo>(u"FilterCombo");
  FKeywordMemo = &Find<MyElMemo::TMyElMemo>(u"KeywordMemo");
  FColours = &Find<ColourListBox::TColourListBox>(u"ColourList");
  HandleSnapButtons(Find<myElSplit3::TmyElButtonedSplitter>(u"Splitter"));
  ShowColourNames(*FColours);
  // Chosen before OnClick is assigned, so this first choice cannot start the handler below.
  FColours->TryToSelect(Rtl::clYellow);
  // A new colour for the hits already found: no new search.
  FColours->OnClick = Guarded([this] {
    UseHighlightColour(*FViewer, FColours->SelectedColour());
    Recolour();
  });
  std::vector<Rtl::String> languages;
  // The combo box gets its entries in the order of Languages(), so an item index is also an index
  // into that table. LoadAndShow relies on this when it looks up the Lcid.
  for (const TLanguage& l : Languages()) languages.push_back(l.Name);
  FLanguage->SetItems(languages);
  FLanguage->OnSelect = Guarded([this] {
    if (FShown < 0) return;
    // The choice is stored for the file's folder, not for the file alone. It must be stored before
    // ShowFile, which sets the combo box again from LanguageOfFolder and would otherwise bring
    // back the old language.
    RememberLanguage(Rtl::ExtractFileDir(ShownNameOf(FShown)), FLanguage->ItemIndex());
    ShowFile(FShown);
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
  Find<THostButton>(u"ApplyButton").OnClick = Guarded([this] {
    // Rehighlight is called without a hit number, so applying new keywords goes to the first hit
    // and not to the one selected before.
    if (FShown >= 0) FWork->Run(TLongWork::TKind::Showing, [this] { Rehighlight(); });
  });
  FNotes->OnHyperlinkClicked = [this](Rtl::TObject*, int32_t, int32_t, const Rtl::String& text) {
    FNotesLabel->SetCaption(u"Link: " + text);
  };
  // Has no guard of its own: it runs inside the Print button's guarded handler, which reports what
  // it throws. A cancelled dialog returns without printing.
  auto printToPdf = [this] {
    std::optional<Rtl::String> pdf =
        AskPdfFileName(Find<THostButton>(u"PrintButton"), FFolderEdit->Text(), u"notes.pdf");
    if (!pdf) return;
    PrintNotes(*pdf);
    Rtl::MessageBox(u"The notes were printed to " + *pdf, u"QX corpus browser", Rtl::TMsgButtons::mbOK,
                    Rtl::TMsgIcon::Information);
  };
  Find<THostButton>(u"PrintButton").OnClick = Guarded([this, printToPdf] {
    ChoosePrintTarget(Find<THostButton>(u"PrintButton"), printToPdf, [this](const Rtl::String& queue) {
      PrintNotesOnQueue(*FNotes, u"Notes of " + FFolderEdit->Text(), queue);
    });
  });

  Controls::TNotifyEvent open = Guarded([this] { OpenFolder(FFolderEdit->Text()); });
  Find<THostButton>(u"OpenButton").OnClick = open;
  FFolderEdit->OnAccept = open;
  Controls::TNotifyEvent show = Guarded([this] { ShowFile(FFileList->ItemIndex()); });
  FFileList->OnSelect = show;
  // The hint gives the full shown name, where the row itself has only the part below the head
  // folder.
  FFileList->RowHint = [this](int32_t row) { return ShownNameOf(row); };
  // Enter opens the current file for reading: shown, with the focus in it.
  OnReturnKey(*FFileList, [open = Guarded([this] {
                             ShowFile(FFileList->ItemIndex());
                             FViewer->SetFocus();
                           })] { open(nullptr); });
  FGrey->OnClick = Guarded([this] { ShowAgainInPlace(); });
  FWithoutMarkup->OnClick = Guarded([this] { ShowAgainInPlace(); });
  Find<THostButton>(u"PrevButton").OnClick = [this](Rtl::TObject*) { Step(true); };
  Find<THostButton>(u"NextButton").OnClick = [this](Rtl::TObject*) { Step(false); };
  SetUpFocus();
  SetUpMenus();
  ReportState();
}

void TMainWindow::SetUpMenus() {
  auto& bar = Find<THostMenuBar>(u"MenuBar");
  // BuildMainMenu expects the bar's window to exist already.
  bar.HandleNeeded();
  TMenuActions actions;
  actions.OpenFolder = [open = Guarded([this] { ChooseFolder(); })] { open(nullptr); };
  actions.Print = [this] {
    // Goes through the button's own handler, so the menu offers the same choice of targets and
    // reports failures in the same way.
    auto& print = Find<THostButton>(u"PrintButton");
    if (print.OnClick) print.OnClick(&print);
  };
  actions.Quit = [this] { QtHost::WidgetOf(*FForm)->close(); };
  // Taken once, here, so the combo box must have its entries before SetUpMenus is called.
  actions.Languages = FLanguage->Items();
  actions.Language = [this] { return FShown < 0 ? -1 : FLanguage->ItemIndex(); };
  actions.ChooseLanguage = [this](int32_t index) {
    // The handler reads the new language from ItemIndex, so the index has to be set before it is
    // called.
    FLanguage->SetItemIndex(index);
    if (FLanguage->OnSelect) FLanguage->OnSelect(FLanguage);
  };
  // The lambdas copy the pointer to the box, as the loop variable is gone by the time the menu is
  // used. The boxes themselves belong to the form.
  for (THostCheckBox* box : {FGrey, FWithoutMarkup})
    actions.Toggles.push_back(
        {box->Caption(), [box] { return box->Checked(); }, [box] { box->SetChecked(!box->Checked()); }});
  BuildMainMenu(bar, actions);
}

void TMainWindow::ChooseFolder() {
  QFileDialog dialog(QtHost::WidgetOf(*FForm)->window(), QStringLiteral("Open a folder"), ToQ(FFolderEdit->Text()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Cancelling leaves the current folder and its listing as they are.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenFolder(FromQ(dialog.selectedFiles().front()));
}

void TMainWindow::SetUpFocus() {
  // Every name is looked up as a plain window control, so one that is missing from the form text
  // throws during construction.
  auto control = [this](const char16_t* name) { return &Find<Controls::TWinControl>(name); };
  // Reading order: the top bar, the file list, then the viewer's column from
  // top to bottom, then the side column.
  SetTabOrder({control(u"FolderEdit"), control(u"FilterCombo"), control(u"OpenButton"), control(u"FileList"),
               control(u"GreyCheck"), control(u"WithoutMarkupCheck"), control(u"PrevButton"), control(u"NextButton"),
               control(u"Viewer"), control(u"PrintButton"), control(u"Notes"), control(u"KeywordMemo"),
               control(u"ApplyButton"), control(u"ColourList"), control(u"LanguageCombo"), control(u"StopButton")});
  ShowFocusRings(
      {control(u"FileList"), control(u"Viewer"), control(u"Notes"), control(u"KeywordMemo"), control(u"ColourList")});
}

// Registers functions and not values: each entry reads the controls when it is evaluated. The
// functions hold this, so they are valid only while the window exists.
void TMainWindow::ReportState() {
  auto utf8 = [](const Rtl::String& s) { return Rtl::ToUtf8(s); };
  FState.Add("folder", [this, utf8] { return utf8(FFolderEdit->Text()); });
  FState.Add("filter.text", [this, utf8] { return utf8(FFilter->Text()); });
  FState.Add("filter.mask", [this, utf8] { return utf8(FFilter->Mask()); });
  FState.Add("files.count", [this] { return std::to_string(FFileList->RowCount()); });
  FState.Add("files.current", [this] { return std::to_string(FFileList->ItemIndex()); });
  FState.Add("files.rows", [this, utf8] {
    std::string rows;
    for (int32_t row = 0; row < FFileList->RowCount(); ++row) rows += utf8(FFileList->RowText(row)) + '\n';
    return rows;
  });
  FState.Add("files.current_rect", [this] {
    Controls::TRect r = FFileList->RowOnScreen(FFileList->ItemIndex());
    return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width()) + " " +
           std::to_string(r.Height());
  });
  FState.Add("viewer.file",
             [this, utf8] { return FShown >= 0 ? utf8(FFiles[static_cast<size_t>(FShown)]) : std::string(); });
  FState.Add("counter", [this, utf8] { return utf8(FCounter->Caption()); });
  FState.Add("busy", [this] { return std::string(FWork->Busy() ? "1" : "0"); });
  FState.Add("status", [this, utf8] { return utf8(FStatus->Caption()); });
  FState.Add("problems", [this, utf8] {
    std::string all;
    for (const TProblem& p : FProblems) all += utf8(p.Where + u": " + p.Reason) + '\n';
    return all;
  });
  FState.Add("viewer.language", [this, utf8] {
    const int32_t i = FLanguage->ItemIndex();
    // When the page was to be found, ShowLanguage has put the found page's name into this entry,
    // so the state then tells which page it was.
    return i < 0 ? std::string() : utf8(FLanguage->Items()[static_cast<size_t>(i)]);
  });
  FState.Add("viewer.first_line", [this] { return std::to_string(FViewer->FirstVisibleLine()); });
  FState.Add("viewer.highlightings", [this] { return std::to_string(FHighlightings); });
  FState.Add("viewer.chars", [this] { return std::to_string(FViewer->CharCount()); });
  FState.Add("viewer.text_head", [this, utf8] { return utf8(FViewer->GetTextRange(0, 40)); });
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

// Defined here because the header only declares TLongWork and TFileAndDirIterator, and their
// unique_ptr members need the complete types to delete them.
TMainWindow::~TMainWindow() = default;

void TMainWindow::OpenFolder(const Rtl::String& folder) {
  // The folder is captured by copy, since a request made during another listing is served only
  // after that one has returned, when the caller's string may be gone. The iterator's Stop is
  // handed over so that the walk itself can be ended.
  FWork->Run(
      TLongWork::TKind::Listing, [this, folder] { ListFolder(folder); }, [this] { FIterator->Stop(); });
}

void TMainWindow::StopWork() { FWork->Stop(); }

const Rtl::String& TMainWindow::Folder() const { return FFolderEdit->Text(); }

void TMainWindow::RestoreSettings() {
  // A default QSettings finds its store by the application's organisation and name, which must be
  // set before this. Each value is used only if present, so a first run keeps the form's keywords
  // and width and the yellow chosen in the constructor.
  QSettings settings;
  if (settings.contains("keywords")) {
    FKeywordMemo->Lines().Clear();
    for (const QString& line : settings.value("keywords").toStringList()) FKeywordMemo->Lines().Add(FromQ(line));
  }
  if (settings.contains("colour")) {
    const auto colour = static_cast<Rtl::TColor>(settings.value("colour").toInt());
    FColours->TryToSelect(colour);
    // The viewer gets the stored colour directly, whether or not the list has an entry for it.
    UseHighlightColour(*FViewer, colour);
  }
  if (settings.contains("fileListWidth")) {
    auto& splitter = Find<myElSplit3::TmyElButtonedSplitter>(u"Splitter");
    splitter.CommitPosition(settings.value("fileListWidth").toInt(), false);
  }
}

void TMainWindow::SaveSettings() {
  QSettings settings;
  QStringList keywords;
  for (int32_t i = 0; i < FKeywordMemo->Lines().Count(); ++i) keywords.append(ToQ(FKeywordMemo->Lines()[i]));
  settings.setValue("keywords", keywords);
  // Read from the viewer and not from the list, so what is stored is the colour really in use for
  // the hits.
  settings.setValue("colour", static_cast<int>(FViewer->CorTextoFundoKW()));
  const auto& splitter = Find<myElSplit3::TmyElButtonedSplitter>(u"Splitter");
  // While the splitter is snapped nothing is written, and the width stored earlier stays. The
  // folder is treated likewise: an empty or vanished one does not replace the last good one.
  if (!splitter.SnappedLeft()) settings.setValue("fileListWidth", splitter.Left());
  if (!FFolderEdit->Text().empty() && Rtl::DirectoryExists(FFolderEdit->Text()))
    settings.setValue("folder", ToQ(FFolderEdit->Text()));
}

// Runs as the work of FWork, started by OpenFolder. It empties the window first, then walks the
// folder, and fills the list only if nobody asked to stop.
void TMainWindow::ListFolder(const Rtl::String& folder) {
  // Made absolute and without a trailing delimiter, because RowText cuts exactly this prefix and
  // then one slash from each name.
  Rtl::String head = Rtl::ExcludeTrailingPathDelimiter(Rtl::ExpandFileName(folder));
  FFolderEdit->SetText(head);
  // Nothing of the folder shown before stays, whatever this listing finds.
  FFileList->SetRows(0, nullptr);
  FFiles.clear();
  FShownElsewhere.clear();
  ClearViewer();
  FProblems.clear();
  if (!Rtl::DirectoryExists(head)) {
    FWork->SetStatus(u"There is no folder " + head);
    Rtl::MessageBox(u"There is no folder " + head, kCaption, Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    return;
  }
  FIterator->SetHeadDir(head);
  // An empty filter means all files. The same mask applies to plain files and to the entries of
  // archives.
  const Rtl::String mask = FFilter->Mask().empty() ? Rtl::String(u"*.*") : FFilter->Mask();
  FIterator->SetFileMask(mask);
  FIterator->SetZipMask(mask);
  FIterator->SetIncludeSubFolders(true);
  FIterator->SetReadZipfiles(true);
  // Printed notes land in the corpus too; they are no texts to read.
  FIterator->SetExcludedExtensions(u"pdf");
  int32_t folders = 0;
  FIterator->OnFoundDir = [&](const Rtl::String&) {
    ++folders;
    FWork->Report(u"Looking through " + head + u": " + Rtl::IntToStr(folders) + u" folders");
  };
  FIterator->OnDirProgress = [&](int32_t i) {
    // The index counts from 0, so the first of 12 folders is reported as folder 1 of 12.
    FWork->Report(u"Reading folder " + Rtl::IntToStr(i + 1) + u" of " + Rtl::IntToStr(FIterator->DirCount()) + u", " +
                  Rtl::IntToStr(FIterator->TotalFiles()) + u" files");
  };
  FIterator->OnFolderProblem = [this](const Rtl::String& dir, const Rtl::String& reason) {
    FProblems.push_back({Rtl::ExcludeTrailingPathDelimiter(dir), reason});
  };
  FIterator->OnZipProblem = [this](Perusedir::TPeruseDir* walker) {
    const Perusedir::TZipProblem& p = walker->LastZipProblem;
    FProblems.push_back({p.ZipFile + (p.EntryName.empty() ? Rtl::String() : u"/" + p.EntryName), p.Reason});
  };
  FIterator->OnProcessingAFile = [&](const Rtl::String& fullName, Perusedir::TMySearchRec& sr) {
    // The key is the size before the push below, which is the row this file is about to get.
    // Swapping the two lines would give every archive entry the name of its neighbour.
    if (!sr.ZipFile.empty()) FShownElsewhere.emplace(FFiles.size(), MyFileHandling::ShownName(fullName, sr));
    FFiles.push_back(fullName);
    // True at every 1024th file (1024, 2048 and so on), so that reporting does not slow the
    // listing down.
    if ((FFiles.size() & 1023) == 0)
      FWork->Report(u"Listing " + Rtl::IntToStr(static_cast<int32_t>(FFiles.size())) + u" files");
  };
  // The handlers refer to locals such as head and folders, while the iterator outlives this call.
  // The destructor removes them on every way out, exceptions included, so none is left pointing at
  // a dead stack frame.
  struct TUnhook {
    MyFileHandling::TFileAndDirIterator& It;
    ~TUnhook() {
      It.OnFoundDir = nullptr;
      It.OnDirProgress = nullptr;
      It.OnProcessingAFile = nullptr;
      It.OnFolderProblem = nullptr;
      It.OnZipProblem = nullptr;
    }
  } unhook{*FIterator};
  // The first pass collects the folders and the second goes through their files. The stop is
  // checked after each, so a stopped first pass skips the second.
  FIterator->IterateFindingFiles();
  if (!FWork->StopAsked()) FIterator->ProcessAllFilesFound();
  if (FWork->StopAsked()) {
    // The list control still has no rows from the start of the listing; dropping the partial names
    // keeps FFiles in step with it.
    FFiles.clear();
    FShownElsewhere.clear();
    FWork->SetStatus(u"Stopped: " + head + u" is not listed to the end");
    return;
  }
  FFiles.shrink_to_fit();
  // Set before the rows, whose text depends on it. It is separate from the folder edit because the
  // user can type there while the rows are still being drawn.
  FListedHead = head;
  FFileList->SetRows(static_cast<int32_t>(FFiles.size()),
                     [this](int32_t row) { return RowText(FListedHead, ShownNameOf(row)); });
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
  FWork->SetStatus(
      (FFiles.size() == 1 ? Rtl::String(u"1 file") : Rtl::IntToStr(static_cast<int32_t>(FFiles.size())) + u" files") +
      u" in " + head);
  ShowProblems();
  // The first text worth showing: one with markup when there is one.
  int32_t first = FFiles.empty() ? -1 : 0;
  for (size_t i = 0; i < FFiles.size(); ++i)
    if (FFiles[i].find(u"/anotados/") != Rtl::String::npos) {
      first = static_cast<int32_t>(i);
      break;
    }
  FFileList->SetItemIndex(first);
}

// Any row outside the list gives an empty name, so callers may pass -1. The reference points into
// FFiles or FShownElsewhere and does not survive the next listing.
const Rtl::String& TMainWindow::ShownNameOf(int32_t row) const {
  static const Rtl::String kNone;
  if (row < 0 || static_cast<size_t>(row) >= FFiles.size()) return kNone;
  auto elsewhere = FShownElsewhere.find(static_cast<size_t>(row));
  return elsewhere != FShownElsewhere.end() ? elsewhere->second : FFiles[static_cast<size_t>(row)];
}

void TMainWindow::ShowProblems() {
  if (FProblems.empty()) {
    // Removes the reasons left over from an earlier listing.
    QtHost::WidgetOf(*FStatus)->setToolTip({});
    return;
  }
  // The status line names where, as the list does; the tool tip says why.
  constexpr size_t kNamed = 3;
  const Rtl::String& head = FFolderEdit->Text();
  Rtl::String names, all;
  for (size_t i = 0; i < FProblems.size(); ++i) {
    const TProblem& p = FProblems[i];
    all += (all.empty() ? u"" : u"\n") + p.Where + u": " + p.Reason;
    if (i < kNamed) names += (names.empty() ? u"" : u", ") + RowText(head, p.Where);
  }
  if (FProblems.size() > kNamed) names += u", …";
  const Rtl::String count = FProblems.size() == 1
                                ? Rtl::String(u"1 problem")
                                : Rtl::IntToStr(static_cast<int32_t>(FProblems.size())) + u" problems";
  // Adds to the status instead of replacing it, so the file count must be set first. Five problems
  // give "12 files in /c; 5 problems: a, b, c, …", with all five in the tool tip.
  FWork->SetStatus(FWork->Status() + u"; " + count + u": " + names);
  QtHost::WidgetOf(*FStatus)->setToolTip(ToQ(all));
}

void TMainWindow::ShowFile(int32_t index) {
  // An index of -1, meaning no current row, empties the viewer and is no error. LoadAndShow relies
  // on this check and does not test the index again.
  if (index < 0 || index >= static_cast<int32_t>(FFiles.size())) {
    ClearViewer();
    return;
  }
  FWork->Run(TLongWork::TKind::Showing, [this, index] { LoadAndShow(index); });
}

void TMainWindow::ClearViewer() {
  // Both fields are reset first because the calls below read them: the title loses the file name,
  // the combo box shows no entry and the counter says "0 of 0".
  FShown = -1;
  FHitsShown = false;
  ShowTitle();
  FViewer->Clear();
  FViewer->SelectedHighlight = -1;
  ShowLanguage();
  ShowCounter();
}

void TMainWindow::ShowTitle() {
  Rtl::String title = kCaption;
  // The title grows from the right: for a.txt in the folder corpus it ends as "a.txt — corpus — QX
  // corpus browser".
  if (!FFolderEdit->Text().empty()) title = Rtl::ExtractFileName(FFolderEdit->Text()) + u" — " + title;
  if (FShown >= 0) title = Rtl::ExtractFileName(ShownNameOf(FShown)) + u" — " + title;
  FForm->SetCaption(title);
}

void TMainWindow::ShowLanguage(const Rtl::String& foundPage) {
  std::vector<Rtl::String> items = FLanguage->Items();
  // Only this entry's label changes. Called without a page, the function restores the plain name,
  // so one file's found page does not stay on show for the next.
  items[kFindIt] = foundPage.empty() ? Rtl::String(Languages()[kFindIt].Name) : foundPage;
  FLanguage->SetItems(items);
  FLanguage->SetItemIndex(FShown < 0 ? -1
                                     : LanguageOfFolder(Rtl::ExtractFileDir(ShownNameOf(FShown))));
}

void TMainWindow::LoadAndShow(int32_t index) {
  // A copy: the list may be replaced while the text loads.
  const Rtl::String file = FFiles[static_cast<size_t>(index)];
  ClearViewer();
  // Set after ClearViewer, which resets it. ShowLanguage then selects the language of this file's
  // folder, and the load below reads its Lcid from that selection.
  FShown = index;
  ShowTitle();
  ShowLanguage();
  FViewer->SetWithOrWithoutMarkup(FWithoutMarkup->Checked());
  bool shown = false;
  try {
    shown = FViewer->LoadedASourceText(
        file, Languages()[static_cast<size_t>(FLanguage->ItemIndex())].Lcid,
        [this](int32_t percent) { FWork->Report(u"Reading " + Rtl::IntToStr(percent) + u" %", true); });
  } catch (const TWorkStopped&) {
    // A stopped load leaves an empty viewer and no half-read text. The exception goes on so that
    // the caller learns of the stop.
    ClearViewer();
    throw;
  } catch (const Rtl::Exception&) {
    ClearViewer();
    FWork->SetStatus(u"Cannot show " + file);
    throw;
  }
  if (!shown) {
    // A plain false brings no exception whose message could be shown, so the user is told here.
    ClearViewer();
    FWork->SetStatus(u"Cannot show " + file);
    Rtl::MessageBox(u"Cannot show " + file, kCaption, Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
    return;
  }
  // ShowLanguage keeps the same entry selected and only relabels it with the page the loader
  // detected.
  if (FLanguage->ItemIndex() == kFindIt) ShowLanguage(FoundPageName(FViewer->SourceText().DetectedCodePage().CodePage));
  Rehighlight();
}

void TMainWindow::ShowAgainInPlace() {
  if (FShown < 0) return;
  FWork->Run(TLongWork::TKind::Showing, [this] {
    // Both are read before anything changes: Rehighlight resets SelectedHighlight, and switching
    // the markup changes the text.
    const int32_t line = FViewer->FirstVisibleLine();
    const int32_t hit = FViewer->SelectedHighlight;
    // The text is switched only if the mode really differs, so ticking the grey box just colours
    // again.
    if (FViewer->WithoutMarkup() != FWithoutMarkup->Checked())
      FViewer->SetWithOrWithoutMarkup(FWithoutMarkup->Checked());
    Rehighlight(hit);
    // Comes last so that the old top line wins over wherever selecting the hit has left the view.
    FViewer->ShowLineAtTop(line);
  });
}

void TMainWindow::Rehighlight(int32_t hit) {
  // The memo's lines are the keywords; it colours them itself too.
  Rtl::TStringList words;
  for (int32_t i = 0; i < FKeywordMemo->Lines().Count(); ++i) {
    // Blank lines are dropped and spaces around a keyword do not count.
    Rtl::String w = Rtl::Trim(FKeywordMemo->Lines()[i]);
    if (!w.empty()) words.Add(w);
  }
  FKeywordMemo->TheKeyWords->Assign(words);
  RepaintAll(*FKeywordMemo);
  // Until the search ends there are no valid hits: the counter shows "0 of 0" and Step does
  // nothing. A stop leaves it that way.
  FHitsShown = false;
  FViewer->SelectedHighlight = -1;
  ShowCounter();
  try {
    // Highlighting starts from the default colours, so the markup is greyed after it.
    FViewer->HighlightKWs(
        words, [this](int32_t percent) { FWork->Report(u"Highlighting " + Rtl::IntToStr(percent) + u" %", true); });
    if (FGrey->Checked() && !FWithoutMarkup->Checked()) {
      int32_t seen = 0;
      FViewer->ColourMarkupGrey([this, &seen](int32_t, int32_t) {
        if ((++seen & 1023) == 0) FWork->Report(u"Greying the markup", true);
      });
    }
  } catch (const TWorkStopped&) {
    // FHitsShown stays false here, which makes a later Recolour search again instead of colouring
    // an incomplete set of hits.
    FViewer->SetSelLength(0);
    throw;
  }
  FHitsShown = true;
  ++FHighlightings;
  if (FViewer->HighlightsFoundCount() > 0) {
    // GotoNextKW moves on by one, so the start is set one before the wanted hit. With 5 hits, hit
    // 2 starts from 1 and lands on 2; hit 9 is limited to 4, and -1 is raised to 0. The count must
    // be above 0, as std::clamp needs an upper bound not below the lower one.
    FViewer->SelectedHighlight = std::clamp(hit, 0, FViewer->HighlightsFoundCount() - 1) - 1;
    SelectHit(FViewer->GotoNextKW(false));
  } else {
    FViewer->SetSelLength(0);  // the last hit of the old keywords is gone
  }
  ShowCounter();
}

void TMainWindow::Recolour() {
  if (FShown < 0) return;
  // Without a finished search there are no complete hits to recolour, so the whole search is run
  // again, in the new colour.
  if (!FHitsShown) {
    ShowAgainInPlace();
    return;
  }
  FWork->Run(TLongWork::TKind::Showing, [this] {
    FViewer->RecolourHits();
    // The current hit shows as selected, over its new colour.
  });
}

void TMainWindow::Step(bool previous) {
  // Refused during long work, which may be replacing the very hits this would step through.
  if (!FHitsShown || FWork->Busy() || FViewer->HighlightsFoundCount() == 0) return;
  SelectHit(FViewer->GotoNextKW(previous));
  ShowCounter();
}

// A negative start means there is no hit to select, and a hit one character long is already marked
// whole.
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
  int32_t n = FHitsShown ? FViewer->HighlightsFoundCount() : 0;
  // SelectedHighlight counts from 0 and the display from 1: index 2 of 12 hits reads "3 of 12".
  int32_t m = n == 0 ? 0 : FViewer->SelectedHighlight + 1;
  FCounter->SetCaption(Rtl::IntToStr(m) + u" of " + Rtl::IntToStr(n));
}

}  // namespace QxDemo
