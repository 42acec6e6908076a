// Writes a picture of the file filter combo, the keyword memo and the
// colour list box on one offscreen form:
//   widgets_sample_png <file.png>
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

#include "ColourListBox.h"
#include "MyElMemo.h"
#include "SampleApp.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"
#include "myELFilterComboBoxU.h"

int main(int argc, char** argv) {
  return QxTest::RunSample(argc, argv, "<file.png>", [](const char* file) {
    Controls::TForm form(nullptr);
    form.SetCaption(u"Widgets");
    form.SetBounds(0, 0, 440, 250);

    // The controls are owned by the form, which frees them, so the plain pointers are never
    // deleted here.
    auto* combo = new myELFilterComboBoxU::TmyELFilterCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 240, 24);
    combo->HandleNeeded();
    combo->SetItemIndex(2);

    auto* memo = new MyElMemo::TMyElMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(10, 44, 240, 190);
    memo->SetText(
        u"A concordance lists every keyword\r\nwith its context, and the viewer\r\nsteps from one keyword to the "
        u"next.\r\n\r\nKeywords: keyword, context, corpus.\r\nThe corpus holds many texts.");
    // Keywords are given in upper case and still match the lower-case words of the text.
    memo->TheKeyWords->Add(u"KEYWORD");
    memo->TheKeyWords->Add(u"CORPUS");
    // The comma belongs to the keyword because words are split at spaces only. "context," is
    // therefore highlighted in both places, while "corpus." with its full stop and "keyword," with
    // its comma stay plain.
    memo->TheKeyWords->Add(u"CONTEXT,");

    auto* colours = new ColourListBox::TColourListBox(&form);
    colours->SetParent(&form);
    colours->SetBounds(262, 10, 168, 224);
    colours->SetIsForeground(true);
    // The low byte of a TColor is red, so this selects red, not blue.
    colours->TryToSelect(0x0000FF);

    form.Show();
    QWidget* window = WidgetOf(form);
    window->show();
    // Lets pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    // The format is named outright, so the output is a PNG whatever extension the file name has.
    if (!window->grab().save(QString::fromLocal8Bit(file), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", file);
      return 1;
    }
    std::printf("written %s\n", file);
    return 0;
  });
}
