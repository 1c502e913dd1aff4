// parse_reentrancy_test.cpp — two pages parsed at once give the events of each page parsed alone.
//
// Everything a parse writes to (the tokenizer's names and values, the reader's pushback and
// decoding buffers, the handlers' bodies, the pattern scanner) belongs to that parse, so any
// number of parses may be alive together. Each sample page is parsed alone first; then it is
// parsed together with the next sample page in three ways:
// - the two tokenizers take turns step by step;
// - the second page is stepped from inside the first page's reads (every few characters the
//   first page's reader takes), that is in the middle of a tag, an attribute value or a block
//   body of the first page, where a buffer the two shared would be overwritten under the first;
// - two threads each parse their own pages, taking turns every few reads. The turns are needed: the
//   process-wide pool and small-object allocator, from which every parse takes its objects, are
//   not locked (the program is single-threaded), so two threads must not run parser code at the
//   same instant. The threads still keep their parses alive across each other's steps.
// Each way must give, for every page, exactly the event lines of the page parsed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "byte_stream.h"
#include "char_reader.h"
#include "html_error.h"
#include "support/parse_page.h"
#include "support/recording_sink.h"
#include "tokenizer.h"

namespace parser_html_ns {
namespace {

namespace fs = std::filesystem;

struct Page {
  std::string name;
  std::string path;
  int32_t kind = PAGE_HTML;
  std::vector<std::string> alone;  // the event lines of the page parsed by itself
};

Owned<T_CharInput> OpenReader(const Page& page) {
  Owned<T_CharInput> reader = T_CharReader::Create(OpenFileInput(page.path.c_str()));
  if (!reader) throw OutOfMemoryError{};
  return reader;
}

// The markup pages of the sample folder that parse to the end by themselves, in name order,
// each with its events. A page refused by its reader (a damaged sample) has nothing to compare.
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = [] {
    std::vector<Page> all;
    for (const auto& entry : fs::directory_iterator(fs::path(MARKUPSTORE_TEST_DATA) / "pages")) {
      Page page;
      page.name = entry.path().filename().string();
      page.path = entry.path().string();
      page.kind = KindOfFile(page.name);
      if (page.kind < 0) continue;
      RecordingSink sink;
      try {
        ParsePage(page.kind, OpenFileInput(page.path.c_str()), &sink);
      } catch (html_error_type) {
        continue;
      }
      page.alone = sink.Lines();
      all.push_back(std::move(page));
    }
    std::sort(all.begin(), all.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return all;
  }();
  return pages;
}

// One page's parse in progress: its sink and its tokenizer.
struct Parse {
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer;
  bool More() { return tokenizer->HasMore(); }
};

// A reader that passes everything through to the page's own reader and, on every few reading
// calls, runs a pause: whatever runs in the pause runs in the middle of whatever this page's
// tokenizer is reading.
class PausingInput final : public T_CharInput {
 public:
  PausingInput(Owned<T_CharInput> inner, std::function<void()> pause, int every)
      : inner_(std::move(inner)), pause_(std::move(pause)), every_(every) {}

  void Release() override { delete this; }
  char Get() override {
    Tick();
    return inner_->Get();
  }
  void Unget(char c) override { inner_->Unget(c); }
  bool IsEnd() override { return inner_->IsEnd(); }
  bool Read(char* buffer, int32_t size, int32_t kind) override {
    Tick();
    return inner_->Read(buffer, size, kind);
  }
  bool ReadText(std::string& text, int32_t kind) override {
    Tick();
    return inner_->ReadText(text, kind);
  }
  void SkipTag() override {
    Tick();
    inner_->SkipTag();
  }
  void SkipSpace() override {
    Tick();
    inner_->SkipSpace();
  }
  int32_t Column() override { return inner_->Column(); }
  int32_t Line() override { return inner_->Line(); }
  bool SetNewlineAsBlank(bool on) override { return inner_->SetNewlineAsBlank(on); }
  bool SetSkipBlanks(bool on) override { return inner_->SetSkipBlanks(on); }
  bool SetDecodeEntities(bool on) override { return inner_->SetDecodeEntities(on); }
  int32_t GetFlags() override { return inner_->GetFlags(); }
  void SetFlags(const int32_t& flags) override { inner_->SetFlags(flags); }

 private:
  void Tick() {
    if (++calls_ % every_ == 0) pause_();
  }

  Owned<T_CharInput> inner_;
  std::function<void()> pause_;
  int every_;
  long calls_ = 0;
};

// The next page in name order is each page's partner.
const Page& Partner(size_t i) { return Pages()[(i + 1) % Pages().size()]; }

TEST(ParseReentrancy, TheSampleFolderHasPagesOfEveryMarkupKind) {
  std::vector<int32_t> kinds;
  for (const Page& page : Pages()) kinds.push_back(page.kind);
  for (int32_t kind : {PAGE_HTML, PAGE_PHP, PAGE_WAP, PAGE_JSP, PAGE_LASSO, PAGE_ASP}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << "kind " << kind;
  }
}

TEST(ParseReentrancy, TwoTokenizersTakingTurnsGiveTheEventsOfEachAlone) {
  ASSERT_GE(Pages().size(), 2u);
  for (size_t i = 0; i < Pages().size(); ++i) {
    const Page& a = Pages()[i];
    const Page& b = Partner(i);
    // One step against one, and one against three, so that the pages meet at other points.
    for (int stepsOfB : {1, 3}) {
      Parse first;
      Parse second;
      first.tokenizer = StartMarkupPage(a.kind, OpenReader(a), &first.sink);
      second.tokenizer = StartMarkupPage(b.kind, OpenReader(b), &second.sink);
      while (first.More() || second.More()) {
        if (first.More()) first.tokenizer->Step();
        for (int k = 0; k < stepsOfB && second.More(); ++k) second.tokenizer->Step();
      }
      EXPECT_EQ(first.sink.Lines(), a.alone) << a.name << " beside " << b.name << ", 1:" << stepsOfB;
      EXPECT_EQ(second.sink.Lines(), b.alone) << b.name << " beside " << a.name << ", 1:" << stepsOfB;
    }
  }
}

TEST(ParseReentrancy, APageSteppedInsideAnotherPagesReadsGivesTheEventsOfEachAlone) {
  ASSERT_GE(Pages().size(), 2u);
  for (size_t i = 0; i < Pages().size(); ++i) {
    const Page& a = Pages()[i];
    const Page& b = Partner(i);
    for (int every : {1, 7}) {
      Parse outer;
      Parse inner;
      inner.tokenizer = StartMarkupPage(b.kind, OpenReader(b), &inner.sink);
      auto stepInner = [&inner] {
        if (inner.More()) inner.tokenizer->Step();
      };
      outer.tokenizer =
          StartMarkupPage(a.kind, Owned<T_CharInput>(new PausingInput(OpenReader(a), stepInner, every)), &outer.sink);
      while (outer.More()) outer.tokenizer->Step();
      while (inner.More()) inner.tokenizer->Step();
      EXPECT_EQ(outer.sink.Lines(), a.alone) << a.name << " around " << b.name << ", every " << every;
      EXPECT_EQ(inner.sink.Lines(), b.alone) << b.name << " inside " << a.name << ", every " << every;
    }
  }
}

// Two threads take turns: a thread acts only while the turn is its own, and passes the turn on
// after a few reads of its page (in the middle of a construct) and after each step; a thread that
// has finished leaves every further turn to the other.
class Turns {
 public:
  void Take(int who) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return turn_ == who || done_[1 - who]; });
  }
  void Pass(int who) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      turn_ = 1 - who;
    }
    changed_.notify_all();
  }
  void Finish(int who) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[who] = true;
      turn_ = 1 - who;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int turn_ = 0;
  bool done_[2] = {false, false};
};

TEST(ParseReentrancy, TwoThreadsParsingTheirOwnPagesGiveTheEventsOfEachAlone) {
  ASSERT_GE(Pages().size(), 2u);
  Turns turns;
  // Thread 0 parses the pages at even places, thread 1 those at odd places; each keeps what its
  // pages gave, compared once both have ended.
  std::vector<std::vector<std::string>> results(Pages().size());
  auto run = [&](int who) {
    for (size_t i = size_t(who); i < Pages().size(); i += 2) {
      const Page& page = Pages()[i];
      Parse parse;
      auto passTheTurn = [&turns, who] {
        turns.Pass(who);
        turns.Take(who);
      };
      turns.Take(who);
      parse.tokenizer = StartMarkupPage(page.kind, Owned<T_CharInput>(new PausingInput(OpenReader(page), passTheTurn, 5)),
                                        &parse.sink);
      turns.Pass(who);
      while (true) {
        turns.Take(who);
        bool more = parse.More();
        if (more) parse.tokenizer->Step();
        if (!more) parse.tokenizer = Owned<T_Tokenizer>();
        turns.Pass(who);
        if (!more) break;
      }
      results[i] = parse.sink.Lines();
    }
    turns.Finish(who);
  };
  std::thread even(run, 0);
  std::thread odd(run, 1);
  even.join();
  odd.join();
  for (size_t i = 0; i < Pages().size(); ++i) EXPECT_EQ(results[i], Pages()[i].alone) << Pages()[i].name;
}

}  // namespace
}  // namespace parser_html_ns
