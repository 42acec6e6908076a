// URL detection on outside text must take time in proportion to the text.
#include <gtest/gtest.h>

#include <string>

#include "controls/RichEdit.h"

namespace {

// One long run of ')' after "http://a": trimming unbalanced closers must
// not recount the URL's brackets for each one (that took 47 s for 20,000 in
// the sanitizer build). The million take a moment; the link is "http://a".
TEST(UrlDetectionRegression, ALongRunOfClosingBracketsAfterAUrl) {
  const std::u16string text = u"see http://a" + std::u16string(1000000, u')');
  Controls::TRichEdit edit(nullptr);
  edit.AutoUrlDetect(true);
  edit.SetText(text);
  Controls::CHARRANGE r;
  ASSERT_TRUE(edit.LinkAt(6, r));
  EXPECT_EQ(edit.GetTextRange(r.cpMin, r.cpMax), u"http://a");
}

}  // namespace
