/*
 * Checks that a hook set for one thread takes precedence over the application-wide one on that
 * thread and has no effect on others. Scoped objects install the hooks, so leaving a block brings
 * back what was in force before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "YieldHookScope.h"
#include "rtl/Application.h"
#include "rtl/MessageBox.h"

using namespace Rtl;

TEST(ThreadHooks, AThreadsOwnYieldHookGoesFirstNestsAndLeavesOtherThreadsAlone) {
  std::vector<char> calls;
  QxTest::YieldHookScope app([&] { calls.push_back('a'); });
  {
    TScopedThreadProcessMessagesHook outer([&] { calls.push_back('o'); });
    Application()->ProcessMessages();
    {
      TScopedThreadProcessMessagesHook inner([&] { calls.push_back('i'); });
      Application()->ProcessMessages();
      // A null hook does not fall back to inner or outer: the next call reaches the application's
      // hook and adds an "a".
      TScopedThreadProcessMessagesHook none(nullptr);
      Application()->ProcessMessages();
    }
    Application()->ProcessMessages();
    std::thread([] { Application()->ProcessMessages(); }).join();
  }
  Application()->ProcessMessages();
  EXPECT_EQ(std::string(calls.begin(), calls.end()), "oiaoaa");
}

TEST(ThreadHooks, AThreadsOwnQuestionHandlerGoesFirstAndLeavesOtherThreadsAlone) {
  TScopedMessageBoxHandler app([](const TMessageBoxRequest&) { return TModalResult::mrNo; });
  auto ask = [] { return MessageBox(u"Replace?", u"", TMsgButtons::mbYesNo, TMsgIcon::Question); };
  {
    TScopedThreadMessageBoxHandler own([](const TMessageBoxRequest&) { return TModalResult::mrYes; });
    EXPECT_EQ(ask(), TModalResult::mrYes);
    TModalResult elsewhere = TModalResult::mrNone;
    // The join makes it valid to read elsewhere afterwards; the new thread has no handler of its
    // own and gets the application's answer.
    std::thread([&] { elsewhere = ask(); }).join();
    EXPECT_EQ(elsewhere, TModalResult::mrNo);
  }
  EXPECT_EQ(ask(), TModalResult::mrNo);
}
