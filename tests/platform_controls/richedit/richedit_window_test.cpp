/*
 * Checks what the rich edit keeps in step with its Qt window: scroll position, selection, formats
 * and settings. The control can be filled before its window exists, so the tests set text and
 * settings on either side of HandleNeeded and compare the control's answers with the QTextEdit
 * behind it.
 */
#include <gtest/gtest.h>

#include <QTextEdit>
#include <string>

#include "controls/RichEdit.h"
#include "controls/QtBridge.h"

using namespace Controls;

namespace {

// Every line ends in a break, so n lines make n + 1 paragraphs, the last one empty: 300 lines give
// a count of 301.
std::u16string ManyLines(int n) {
  std::u16string text;
  for (int i = 0; i < n; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
  return text;
}

}  // namespace

TEST(RichEditWindow, ScrollingBringsAPositionIntoViewWithoutMovingTheSelection) {
  TRichEdit edit(nullptr);
  edit.SetBounds(0, 0, 300, 120);
  edit.SetText(ManyLines(300));
  EXPECT_EQ(edit.VerticalScrollPos(), 0);  // no window yet: nothing to scroll
  edit.HandleNeeded();
  // Three back from the end lies in the last lettered line, not in the empty paragraph after it.
  const int32_t far = edit.CharCount() - 3;
  edit.ScrollPositionIntoView(far);
  EXPECT_GT(edit.VerticalScrollPos(), 0);
  EXPECT_EQ(edit.SelStart(), 0);
  const TPoint p = edit.PosFromChar(far);
  const QWidget* viewport = static_cast<QTextEdit*>(WidgetOf(edit))->viewport();
  EXPECT_GE(p.Y, 0);
  EXPECT_LT(p.Y, viewport->height());
  edit.ScrollPositionIntoView(0);
  EXPECT_GE(edit.PosFromChar(0).Y, 0);
  EXPECT_LT(edit.VerticalScrollPos(), viewport->height());
}

TEST(RichEditWindow, ScrollCaretFollowsTheSelection) {
  TRichEdit edit(nullptr);
  edit.SetBounds(0, 0, 300, 120);
  edit.SetText(ManyLines(300));
  edit.HandleNeeded();
  edit.SetSelStart(edit.CharCount());
  edit.ScrollCaret();
  EXPECT_GT(edit.VerticalScrollPos(), 0);
}

TEST(RichEditWindow, ARecreatedWindowKeepsTextFormatsSelectionAndSettings) {
  TRichEdit edit(nullptr);
  edit.SetBounds(0, 0, 300, 120);
  edit.SetReadOnly(true);
  edit.SetText(u"keep this");
  CHARFORMAT2W bold;
  bold.dwMask = CFM_BOLD;
  bold.dwEffects = CFE_BOLD;
  edit.SetCharFormatOfRange(0, 4, bold);
  edit.SetSelStart(5);
  edit.SetSelLength(4);
  edit.HandleNeeded();
  EXPECT_TRUE(static_cast<QTextEdit*>(WidgetOf(edit))->isReadOnly());
  edit.RecreateWnd();
  ASSERT_TRUE(edit.HandleAllocated());
  // The widget is asked for again, since RecreateWnd may have replaced the one seen before.
  EXPECT_TRUE(static_cast<QTextEdit*>(WidgetOf(edit))->isReadOnly());
  EXPECT_EQ(edit.Text(), u"keep this");
  EXPECT_EQ(edit.SelText(), u"this");
  EXPECT_NE(edit.GetCharFormatAt(1).dwEffects & CFE_BOLD, 0u);
  edit.DestroyHandle();
  // With the window gone, the control itself must still hold the selection.
  EXPECT_EQ(edit.SelText(), u"this");
}

TEST(RichEditWindow, TextSetInAWindowStartsAtTheTopWithTheSettingsKept) {
  TRichEdit edit(nullptr);
  edit.SetBounds(0, 0, 300, 120);
  edit.SetReadOnly(true);
  edit.SetBackgroundColor(false, 0x00FFFF);
  edit.HandleNeeded();
  edit.SetText(ManyLines(50));
  // A start other than 0 makes the reset by the next SetText visible.
  edit.SetSelStart(40);
  edit.SetText(ManyLines(300));
  auto* window = static_cast<QTextEdit*>(WidgetOf(edit));
  EXPECT_EQ(edit.SelStart(), 0);
  EXPECT_EQ(edit.SelLength(), 0);
  EXPECT_TRUE(window->isReadOnly());
  EXPECT_FALSE(window->document()->isUndoRedoEnabled());
  // TColor has red in the low byte, so 0x00FFFF is full red and green, which is yellow.
  EXPECT_EQ(window->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(edit.Lines().Count(), 301);
}
