// Keys a user presses in a real display at the join of a paragraph too long
// for one block: the space behind the join is deleted and typed back, and
// Return there makes a real paragraph; the text reads back as typed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "RealDisplay.h"
#include "controls/Forms.h"
#include "controls/RichEdit.h"

namespace {

using namespace RealDisplay;

// One space only, so the paragraph is joined there: 30,000 units in, below
// the editor's bound for a block, with 20,000 units after it.
const std::u16string kBefore(30000, u'a');
const std::u16string kAfter(20000, u'b');
const int32_t kJoin = 30000;

class RichEditLongParagraphKeys : public testing::Test {
protected:
  void SetUp() override {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    form = std::make_unique<Controls::TForm>(nullptr);
    form->SetCaption(u"Long paragraph");
    form->SetBounds(0, 0, 400, 300);
    edit = new Controls::TRichEdit(form.get());
    edit->SetParent(form.get());
    edit->SetAlign(Controls::alClient);
    edit->SetText(kBefore + u" " + kAfter);
    form->Show();
    window = WaitForWindow("^Long paragraph$", getpid());
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(FocusWindow(window));
    edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->Focused(); }));
  }
  bool TextBecomes(const std::u16string& text) {
    return WaitFor([&] { return edit->Text() == text; });
  }

  std::unique_ptr<Controls::TForm> form;
  Controls::TRichEdit* edit = nullptr;
  unsigned long window = 0;
};

TEST_F(RichEditLongParagraphKeys, BackspaceSpaceAndReturnAtTheJoinEditTheParagraph) {
  ASSERT_EQ(edit->Text(), kBefore + u" " + kAfter);
  edit->SetSelStart(kJoin + 1);
  ASSERT_TRUE(Key("BackSpace"));
  EXPECT_TRUE(TextBecomes(kBefore + kAfter)) << "the space behind the join was not deleted";
  EXPECT_EQ(edit->Lines().Count(), 1);

  ASSERT_TRUE(Key("space"));
  EXPECT_TRUE(TextBecomes(kBefore + u" " + kAfter)) << "the space typed back does not read back";
  EXPECT_EQ(edit->Lines().Count(), 1);
  EXPECT_EQ(edit->GetTextRange(kJoin, kJoin + 2), u" b");

  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(TextBecomes(kBefore + u" \r\n" + kAfter)) << "Return made no paragraph";
  EXPECT_EQ(edit->Lines().Count(), 2);
  EXPECT_EQ(edit->Lines()[1], kAfter);
}

}  // namespace
