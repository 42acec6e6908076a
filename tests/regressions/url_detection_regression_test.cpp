// URL detection on outside text must take time in proportion to the text.
#include <gtest/gtest.h>

#include <string>

#include "controls/RichEdit.h"

namespace {

// Trimming closing brackets off a URL's end counts the brackets of the
// whole URL again for every bracket trimmed, so one long run of ')' after
// "http://a" takes quadratic time: 20,000 of them took 47 s in the
// sanitizer build, a million would take hours. Mended, the million take a
// moment and the link is the bare "http://a".
TEST(UrlDetectionRegression, DISABLED_ALongRunOfClosingBracketsAfterAUrl) {
  const std::u16string text = u"see http://a" + std::u16string(1000000, u')');
  Controls::TRichEdit edit(nullptr);
  edit.AutoUrlDetect(true);
  edit.SetText(text);
  Controls::CHARRANGE r;
  ASSERT_TRUE(edit.LinkAt(6, r));
  EXPECT_EQ(edit.GetTextRange(r.cpMin, r.cpMax), u"http://a");
}

}  // namespace
