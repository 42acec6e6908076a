// An ordinary Qt program outside the project, built against the installed
// package: a filter combo above a splitter that holds a source-text rich edit
// beside a Qt editor of the program's own, in a main window.
//   qt_host_check                 resizes its window itself
//   qt_host_check --external W H  waits (bounded) until someone else, a
//                                 window manager or xdotool, gives the
//                                 window that size
// Status 0 when the components follow the layout and do their work.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "RicheditSourceTextU.h"
#include "controls/QtHost.h"
#include "controls/QtHostBackend.h"
#include "myELFilterComboBoxU.h"

namespace {

using QtHost::TControlHost;

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "qt_host_check: %s\n", what.c_str());
  ++failures;
}

std::string Describe(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// Pumps the event loop until the condition holds or 20 seconds have passed.
bool WaitFor(const std::function<bool()>& condition) {
  QTimer tick;
  tick.start(10);
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 20000) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QApplication::processEvents();
  return true;
}

// The control is exactly as large as its host widget, and its window covers
// the host's place in the main window.
void CheckFollows(const std::string& name, TControlHost& host, Controls::TWinControl& control, QWidget& window) {
  const QRect hostArea(host.mapTo(&window, QPoint(0, 0)), host.size());
  const QRect bounds(control.Left(), control.Top(), control.Width(), control.Height());
  Check(bounds == QRect(QPoint(0, 0), host.size()),
        name + ": control bounds " + Describe(bounds) + ", host " + Describe(hostArea));
  QWidget* w = QtHost::WidgetOf(control);
  const QRect shown(w->mapTo(&window, QPoint(0, 0)), w->size());
  Check(shown == hostArea, name + ": window at " + Describe(shown) + ", host at " + Describe(hostArea));
  Check(w->isVisible(), name + ": window not visible");
}

// A control kind of the host's own: a push button that shows the control's
// caption and counts its clicks, through the public backend interface.
class TCountingButton : public Controls::TWinControl {
public:
  using TWinControl::TWinControl;
  int Clicks = 0;

protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
};

class TCountingButtonBackend : public Controls::TWinControlBackend {
public:
  explicit TCountingButtonBackend(TCountingButton& button) : TWinControlBackend(button), FButton(button) {}
  void CaptionChanged() override {
    if (auto* b = static_cast<QPushButton*>(Widget())) b->setText(QString::fromStdU16String(FButton.Caption()));
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* b = new QPushButton(QString::fromStdU16String(FButton.Caption()), parent);
    QObject::connect(b, &QPushButton::clicked, b, [this] { ++FButton.Clicks; });
    return b;
  }

private:
  TCountingButton& FButton;
};

std::unique_ptr<Controls::TWinControlBackend> TCountingButton::CreateBackend() {
  return std::make_unique<TCountingButtonBackend>(*this);
}

bool Grey(const Controls::CHARFORMAT2W& f) {
  return !(f.dwEffects & Controls::CFE_AUTOCOLOR) && f.crTextColor == 0xC0C0C0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool external = argc == 4 && std::string(argv[1]) == "--external";
  const QSize externalSize = external ? QSize(std::atoi(argv[2]), std::atoi(argv[3])) : QSize();

  QTemporaryDir dir;
  const QString textFile = dir.filePath(QStringLiteral("carta.txt"));
  {
    QFile f(textFile);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) ||
        f.write("<carta>\nOs <b>livros</b> chegaram antes.\n</carta>\n") < 0) {
      std::fprintf(stderr, "qt_host_check: cannot write %s\n", qPrintable(textFile));
      return 2;
    }
  }

  auto text = std::make_unique<RicheditSourceTextU::TSourceTextRichEdit>(nullptr);
  auto filters = std::make_unique<myELFilterComboBoxU::TmyELFilterCombo>(nullptr);
  RicheditSourceTextU::TSourceTextRichEdit& edit = *text;
  myELFilterComboBoxU::TmyELFilterCombo& combo = *filters;

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("qt host check"));
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  auto counting = std::make_unique<TCountingButton>(nullptr);
  TCountingButton& button = *counting;
  button.SetCaption(u"Count");
  auto* buttonHost = new TControlHost(std::move(counting));
  buttonHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(buttonHost);
  auto* comboHost = new TControlHost(std::move(filters));
  comboHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(comboHost);
  auto* splitter = new QSplitter(Qt::Horizontal);
  auto* textHost = new TControlHost(std::move(text));
  splitter->addWidget(textHost);
  splitter->addWidget(new QPlainTextEdit(QStringLiteral("notes")));
  column->addWidget(splitter, 1);
  window.setCentralWidget(central);
  window.resize(800, 600);
  window.show();
  Check(WaitFor([&] { return window.isVisible() && textHost->width() > 0; }), "the window never showed");

  // The host's own control kind mirrors its caption and reports its clicks.
  auto* push = qobject_cast<QPushButton*>(QtHost::WidgetOf(button));
  Check(push && push->text() == QStringLiteral("Count"), "the host's button does not show its caption");
  button.SetCaption(u"Counted");
  Check(push && push->text() == QStringLiteral("Counted"), "the host's button does not follow its caption");
  if (push) push->click();
  Check(button.Clicks == 1, "the host's button reported " + std::to_string(button.Clicks) + " clicks");

  // The components work in their host widgets.
  combo.SetFilter(u"Texts (*.txt)|*.txt|Word lists (*.lst)|*.lst|All files (*.*)|*.*");
  auto* list = qobject_cast<QComboBox*>(QtHost::WidgetOf(combo));
  Check(combo.Items().Count() == 3 && list && list->count() == 3, "the filter entries are missing");
  if (list && list->count() == 3)
    Check(list->itemText(1) == QStringLiteral("Word lists (*.lst)"), "second entry " + list->itemText(1).toStdString());
  Check(combo.Mask() == u"*.txt", "the mask in force is not the first entry's");

  Check(edit.LoadedASourceText(Rtl::FromUtf8(textFile.toStdString()), 0, nullptr), "the text did not load");
  // Highlighting puts the plain colours back first, so the markup is greyed after it.
  edit.SetCorTextoKW(0x0000C0);
  Rtl::TStringList keywords;
  keywords.Add(u"livros");
  edit.HighlightKWs(keywords, nullptr);
  edit.ColourMarkupGrey(nullptr);
  const int32_t word = edit.FindText(u"livros", 0, edit.CharCount(), Controls::stWholeWord);
  const int32_t tag = edit.FindText(u"<b>", 0, edit.CharCount(), 0);
  const int32_t plain = edit.FindText(u"chegaram", 0, edit.CharCount(), 0);
  Check(word > 0 && tag > 0 && plain > 0, "the text shown is not the file's");
  Check(Grey(edit.GetCharFormatAt(0)) && Grey(edit.GetCharFormatAt(tag + 2)), "the markup is not grey");
  Check(!Grey(edit.GetCharFormatAt(plain)), "plain text is grey");
  const Controls::CHARFORMAT2W kw = edit.GetCharFormatAt(word);
  Check(kw.crTextColor == 0x0000C0 && (kw.dwEffects & Controls::CFE_BOLD), "the keyword is not highlighted");
  Check(edit.HighlightsFoundCount() == 1, "highlights found: " + std::to_string(edit.HighlightsFoundCount()));

  // The components follow the layout: at the first size, after the window
  // is resized, and after the splitter is moved.
  CheckFollows("filter combo", *comboHost, combo, window);
  CheckFollows("rich edit", *textHost, edit, window);
  const int comboWidth = combo.Width();
  const int textHeight = edit.Height();
  const QSize next = external ? externalSize : QSize(1000, 720);
  if (!external) window.resize(next);
  Check(WaitFor([&] { return window.size() == next && combo.Width() == comboHost->width(); }),
        "the window did not reach " + std::to_string(next.width()) + "x" + std::to_string(next.height()));
  CheckFollows("filter combo", *comboHost, combo, window);
  CheckFollows("rich edit", *textHost, edit, window);
  Check(combo.Width() - comboWidth == next.width() - 800, "the combo's width did not follow the window's");
  Check(edit.Height() - textHeight == next.height() - 600, "the rich edit's height did not follow the window's");
  splitter->setSizes({300, splitter->width() - 300 - splitter->handleWidth()});
  Check(WaitFor([&] { return textHost->width() == 300; }), "the splitter did not move");
  CheckFollows("rich edit", *textHost, edit, window);

  if (failures) return 1;
  std::printf("qt_host_check: the components follow the %s layout and work\n",
              external ? "real display's" : "window's");
  return 0;
}
