// requesters_test.cpp — the message-box requesters and the question functions against answered
// boxes, the input requesters, the date texts, the format look-ups and the address launcher.
#include "app/requesters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/time.h"
#include "support/app_fixture.h"
#include "win32/dialogs.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace {

// Opens the application's requesters and calls its question functions, then compares what appeared
// with what was asked for. In the message-box tests BoxAnswerer plays the user: Answer sets the
// button before a box opens, and seen() keeps the boxes in the order shown, so table rows and
// boxes are matched by index. The other tests look at the windows, the stored texts or the
// recorded program starts directly. SetUp obtains app_ after the base fixture, and TearDown
// releases it before the base goes.
class RequestersTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    app_.Reset();
    AppTest::TearDown();
  }
  Owned<T_Application> app_;
};

TEST_F(RequestersTest, EachBoxShowsItsButtonsIconAndTextTaskModal) {
  // Must exist before the first box opens, since a message box waits until somebody answers it.
  BoxAnswerer boxes;
  // The creator is held as a pointer to a member function, so one loop serves all three kinds. The
  // last six values are the expected buttons and icons: "ok alone" wants ok and the blue icon and
  // nothing else.
  struct Row {
    const char* what;
    Owned<T_View> (T_Application::*make)();
    bool cancelOption;
    bool ok, cancel, yes, no, red, blue;
  };
  const Row rows[] = {
      {"error", &T_Application::CreateErrorRequester, false, true, false, false, false, true, false},
      {"yes/no", &T_Application::CreateYesNoRequester, false, false, false, true, true, false, true},
      {"yes/no/cancel", &T_Application::CreateYesNoRequester, true, false, true, true, true, false, true},
      {"ok/cancel", &T_Application::CreateOkCancelRequester, true, true, true, false, false, false, true},
      {"ok alone", &T_Application::CreateOkCancelRequester, false, true, false, false, false, false, true},
  };
  for (const Row& r : rows) {
    Owned<T_View> requester = (app_.get()->*r.make)();
    requester->SetText("Frage", 0);
    // Slots 1 and 2 are filled to show that a box uses slot 0 alone; its text must be exactly
    // "Frage".
    requester->SetText("not shown", 1);
    requester->SetText("not shown", 2);
    // The error requester is not asked about a cancel button, so cancelOption has no effect in its
    // row.
    if (r.make != &T_Application::CreateErrorRequester) requester->ShowCancelButton(r.cancelOption);
    boxes.Answer(0);
    requester->Open();
  }
  // Fatal, because the loop below indexes seen() by row and would run past its end if a box were
  // missing.
  ASSERT_EQ(boxes.seen().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const BoxSeen& seen = boxes.seen()[i];
    EXPECT_EQ(seen.caption, "Vexa - Meldung") << r.what;
    EXPECT_EQ(seen.text, "Frage") << r.what;
    EXPECT_EQ(seen.ok, r.ok) << r.what;
    EXPECT_EQ(seen.cancel, r.cancel) << r.what;
    EXPECT_EQ(seen.yes, r.yes) << r.what;
    EXPECT_EQ(seen.no, r.no) << r.what;
    EXPECT_EQ(seen.redIcon, r.red) << r.what;
    EXPECT_EQ(seen.blueIcon, r.blue) << r.what;
    // A task-modal box disables the other top-level windows of its thread while it is open; the
    // witness window stands for those.
    EXPECT_TRUE(seen.witnessDisabled) << r.what;  // task-modal
  }
  // After the last box has closed, the window must take input again.
  EXPECT_TRUE(IsWindowEnabled(boxes.witness()));
}

// Yes gives 1, no gives 0, and anything else gives -1, so callers must not treat the result as a
// plain truth value: -1 would count as yes.
TEST_F(RequestersTest, AnswersOfTheQuestions) {
  BoxAnswerer boxes;
  struct Row {
    const char* what;
    int answer;  // the button pressed; 0 closes the box through its frame
    bool threeWay;
    int32_t want;
  };
  const Row rows[] = {
      {"yes", IDYES, false, 1},          {"no", IDNO, false, 0},
      {"closed (the box fails)", 0, false, -1},
      {"yes of three", IDYES, true, 1},  {"no of three", IDNO, true, 0},
      {"cancel of three", IDCANCEL, true, -1},
      {"closed: cancel", 0, true, -1},
  };
  for (const Row& r : rows) {
    boxes.Answer(r.answer);
    // The row's name is also the argument of the format, so each box can be recognised by its
    // text, such as "yes?".
    const int32_t got = r.threeWay ? AskYesNoCancel2(app_.get(), "%s?", r.what) : AskYesNoCancel(app_.get(), "%s?", r.what);
    EXPECT_EQ(got, r.want) << r.what;
  }
  ASSERT_EQ(boxes.seen().size(), std::size(rows));
  EXPECT_EQ(boxes.seen()[0].text, "yes?");
  // Box 0 comes from the two-button question and box 3, "yes of three", from the first
  // three-button one.
  EXPECT_FALSE(boxes.seen()[0].cancel);
  EXPECT_TRUE(boxes.seen()[3].cancel);

  boxes.Answer(IDOK);
  // Only OK confirms; cancelling and closing the box both count as a refusal.
  EXPECT_TRUE(AskConfirm(app_.get(), "Ersetzen %s?", "x"));
  boxes.Answer(IDCANCEL);
  EXPECT_FALSE(AskConfirm(app_.get(), "Ersetzen %s?", "x"));
  boxes.Answer(0);
  EXPECT_FALSE(AskConfirm(app_.get(), "Ersetzen %s?", "x"));
  EXPECT_EQ(boxes.seen().back().text, "Ersetzen x?");
}

// Code 0 adds no reason. Other codes put their text and an empty line before the message, and 42,
// which has no text of its own, gets the general one.
TEST_F(RequestersTest, ErrorMessagesWithAndWithoutCode) {
  BoxAnswerer boxes;
  ShowErrorMessage(app_.get(), "Datei %s fehlt", "a.htm");
  ShowErrorWithCode(app_.get(), 0, "Kann %s nicht sichern", "x.prj");
  ShowErrorWithCode(app_.get(), 5, "Kann %s nicht sichern", "x.prj");
  ShowErrorWithCode(app_.get(), 42, "%s", "100%");  // a file name is an argument, never the format
  ASSERT_EQ(boxes.seen().size(), 4u);
  EXPECT_EQ(boxes.seen()[0].text, "Datei a.htm fehlt");
  EXPECT_EQ(boxes.seen()[1].text, "Kann x.prj nicht sichern");
  EXPECT_EQ(boxes.seen()[2].text, "Datei oder Objekt nicht gefunden\n\nKann x.prj nicht sichern");
  EXPECT_EQ(boxes.seen()[3].text, "unbekannte Fehlerursache\n\n100%");
  for (const BoxSeen& seen : boxes.seen()) {
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.cancel);
    EXPECT_TRUE(seen.redIcon);
  }
}

// In requester B slot 0 is the input, 1 the caption, 2 the prompt, and 3 has no use. Only slot 0
// can be read back through GetText, so the other two are checked through the concrete class.
TEST_F(RequestersTest, InputRequestersKeepTheirTexts) {
  Owned<T_View> b = app_->CreateInputRequesterB();
  auto* requester = static_cast<T_InputRequesterB*>(b.get());
  b->SetText("12", 0);
  b->SetText("Nummer:", 1);
  b->SetText("Bitte 1 bis 40 eingeben", 2);
  b->SetText("ignored", 3);
  EXPECT_STREQ(b->GetText(0), "12");
  EXPECT_STREQ(b->GetText(1), "");
  EXPECT_STREQ(b->GetText(2), "");
  EXPECT_STREQ(requester->caption().holder.Text(), "Nummer:");
  EXPECT_STREQ(requester->prompt().holder.Text(), "Bitte 1 bis 40 eingeben");
  EXPECT_NE(requester->prompt().flags & IDC_STATIC_CENTER, 0u);
  EXPECT_EQ(requester->input().hints().prefWidthChars, 32);
  EXPECT_NE(requester->caption().holder.attribute, requester->prompt().holder.attribute);  // bold caption

  Owned<T_View> a = app_->CreateInputRequesterA();
  auto* plain = static_cast<T_InputRequesterA*>(a.get());
  a->SetValue("wert");
  EXPECT_STREQ(plain->value(), "wert");
  a->SetValue("");
  EXPECT_EQ(plain->value(), nullptr);
  // A value is set again first, so that null has something to clear. Null and the empty string
  // both leave a null value, which readers of value() must expect.
  a->SetValue("w");
  a->SetValue(nullptr);
  EXPECT_EQ(plain->value(), nullptr);
  // Requester A draws caption and prompt with the same attribute, unlike B above.
  EXPECT_EQ(plain->caption().holder.attribute, plain->prompt().holder.attribute);
}

TEST_F(RequestersTest, ShownInputRequesterTakesTheFocus) {
  Owned<T_View> window = app_->CreateBusyWindow();
  Owned<T_View> content = app_->CreateInputRequesterB();
  // Taken before the content is moved into the window: afterwards the window owns it and the local
  // holder must not be used. The pointer is good only as long as the window keeps its view.
  auto* requester = static_cast<T_InputRequesterB*>(content.get());
  window->SetView(std::move(content));
  window->Open();
  window->Refresh();
  // Fatal, because without a handle the focus check could compare null with null and pass.
  ASSERT_NE(requester->input().GetHwnd(), nullptr);
  EXPECT_EQ(GetFocus(), requester->input().GetHwnd());
  window->Close();
}

TEST_F(RequestersTest, DateTexts) {
  struct Row {
    double seconds;
    const char* want;
  };
  // 2001-09-03 14:05:09 as seconds since 1601 (local file time).
  TimeFields fields{9, 5, 14, 3, 8, 101, 0, 0, 0};
  // The fields run seconds, minutes, hours, day, month counted from 0 and years since 1900, so 8
  // is September and 101 is 2001.
  const double stamp = Time_FileTimeToSeconds(Time_FromFields(&fields));
  // Month 0 and year 100 are January 2000, which checks that the two-digit year is written as
  // "00".
  fields = TimeFields{0, 0, 0, 1, 0, 100, 0, 0, 0};
  const double newYear = Time_FileTimeToSeconds(Time_FromFields(&fields));
  // Zero and negative times mean no date and give an empty text. In the third row the 9 seconds
  // are dropped, not rounded.
  const Row rows[] = {{0.0, ""}, {-5.0, ""}, {stamp, "03.09.01 14:05"}, {newYear, "01.01.00 00:00"}};
  for (const Row& r : rows) {
    // Filled beforehand, so an empty result must really be written and not just left out.
    char buffer[32] = "leftover";
    FormatDateTime(app_.get(), r.seconds, buffer, int32_t(sizeof buffer));
    EXPECT_STREQ(buffer, r.want);
    EXPECT_STREQ(FormatDateTimeString(app_.get(), r.seconds).text(), r.want);
  }
}

TEST_F(RequestersTest, CommandTextsAndFormatLookUps) {
  EXPECT_STREQ(GetCommandMenuText(app_.get(), 6).text(), "Beenden\tCtrl-Q   ");
  EXPECT_STREQ(GetCommandTooltip(app_.get(), 6).text(), "Programm beenden (Ctrl-Q)");
  // An unknown command gives an empty text and not null, which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(GetCommandMenuText(app_.get(), 99).text(), "");
  EXPECT_STREQ(GetCommandTooltip(app_.get(), 99).text(), "");
  // Keys are found without regard to case; the search ends at the first index without a key.
  EXPECT_EQ(FindImportFormat(app_.get(), "ascii"), 0);
  EXPECT_EQ(FindImportFormat(app_.get(), "plainascii"), -1);
  EXPECT_EQ(FindExportFormat(app_.get(), "ASCII"), 0);
  // The result is the format's index, not a flag: 0 is a hit, as for "ASCII" above, and -1 means
  // not found, also for a null key.
  EXPECT_EQ(FindExportFormat(app_.get(), "SystranAscii"), 4);
  EXPECT_EQ(FindExportFormat(app_.get(), "word"), -1);
  EXPECT_EQ(FindExportFormat(app_.get(), nullptr), -1);
}

TEST_F(RequestersTest, BusyStatusShowsItsMessageOverNoOwner) {
  T_BusyStatus status(app_.get(), nullptr, "Laden", "Projekt wird geladen", true);
  T_View* window = status.window();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window->GetHwnd()));
  char title[32] = {};
  GetWindowTextA(window->GetHwnd(), title, int(sizeof title));
  EXPECT_STREQ(title, "Laden");
  // GetWindow returns null for a window without an owner, which is what the null passed to the
  // constructor must lead to.
  EXPECT_EQ(GetWindow(window->GetHwnd(), GW_OWNER), nullptr);
  status.SetTextF("%D Dateien", 1234);
  ASSERT_NE(window->GetView(), nullptr);
}

TEST_F(RequestersTest, UrlLauncherStartsArgumentVectors) {
  // Names the program for the page. The mail address below goes to xdg-open although this variable
  // is set.
  setenv("BROWSER", "testbrowser", 1);
  // The name is full of characters a shell would act on: spaces, a semicolon, a substitution and
  // an ampersand. They must reach the program as plain text within one argument.
  WriteFile("a b;$(rm -rf x) & c.htm", "<html></html>");
  const std::string page = SystemPath("a b;$(rm -rf x) & c.htm");
  T_UrlLauncher launcher;
  EXPECT_TRUE(launcher.OpenUrl(page.c_str()));
  EXPECT_TRUE(launcher.OpenUrl("mailto:vexa@example.org"));
  // Fatal, since the lines below read the recorded starts by index. Argument 0 is the program and
  // argument 1 the address.
  ASSERT_EQ(Headless_ShellLaunchCount(), 2);
  EXPECT_STREQ(Headless_ShellLaunchArg(0, 0), "testbrowser");
  const std::string address = Headless_ShellLaunchArg(0, 1);
  EXPECT_EQ(address.rfind("file://", 0), 0u);
  // The space becomes %20, the semicolon %3B, the dollar sign %24, the brackets %28 and %29 and
  // the ampersand %26; letters, the hyphen and the dot stay.
  EXPECT_NE(address.find("a%20b%3B%24%28rm%20-rf%20x%29%20%26%20c.htm"), std::string::npos);
  EXPECT_EQ(Headless_ShellLaunchArg(0, 2), nullptr);  // one argument
  EXPECT_STREQ(Headless_ShellLaunchArg(1, 0), "xdg-open");
  EXPECT_STREQ(Headless_ShellLaunchArg(1, 1), "mailto:vexa@example.org");
  // An address kept in the tree.
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "urltest", "https://www.example.org/vexa/"), 1);
  EXPECT_TRUE(launcher.OpenUrlFromKey("urltest"));
  EXPECT_FALSE(launcher.OpenUrlFromKey("no/such/key"));
  // Two starts from before plus the stored address make 3, so the missing key has started nothing.
  ASSERT_EQ(Headless_ShellLaunchCount(), 3);
  EXPECT_STREQ(Headless_ShellLaunchArg(2, 1), "https://www.example.org/vexa/");
  Moruna_Remove_tpsi(nullptr, nullptr, "urltest", 1);
  // The environment belongs to the whole process, so the variable would otherwise reach later
  // tests.
  unsetenv("BROWSER");
}

}  // namespace
