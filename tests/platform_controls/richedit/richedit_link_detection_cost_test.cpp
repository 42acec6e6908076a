// Link detection on outside text takes time in proportion to the text (a
// quadratic scan shows as the test's timeout).
#include <gtest/gtest.h>

#include <string>

#include "controls/RichEdit.h"

namespace {

// One long run of ')' after "http://a": trimming unbalanced closers must
// not recount the URL's brackets for each one (that took 47 s for 20,000 in
// the sanitizer build). The million take a moment; the link is "http://a".
TEST(RichEditLinkDetectionCost, ALongRunOfClosingBracketsAfterAUrl) {
  const std::u16string text = u"see http://a" + std::u16string(1000000, u')');
  Controls::TRichEdit edit(nullptr);
  edit.AutoUrlDetect(true);
  edit.SetText(text);
  Controls::CHARRANGE r;
  ASSERT_TRUE(edit.LinkAt(6, r));
  EXPECT_EQ(edit.GetTextRange(r.cpMin, r.cpMax), u"http://a");
}

// Starts that turn out not to be links (no address after "mailto:", no
// host after "http://") must not each rescan the rest of the text.
TEST(RichEditLinkDetectionCost, ManyStartsThatAreNoLinks) {
  for (const std::u16string& start : {std::u16string(u"mailto:"), std::u16string(u"http://.")}) {
    std::u16string text;
    for (int i = 0; i < 200000; ++i) text += start;
    text += u" www.example.org";
    Controls::TRichEdit edit(nullptr);
    edit.AutoUrlDetect(true);
    edit.SetText(text);
    Controls::CHARRANGE r;
    EXPECT_FALSE(edit.LinkAt(3, r));
    ASSERT_TRUE(edit.LinkAt(static_cast<int32_t>(text.size()) - 3, r));
    EXPECT_EQ(edit.GetTextRange(r.cpMin, r.cpMax), u"www.example.org");
  }
}

}  // namespace
