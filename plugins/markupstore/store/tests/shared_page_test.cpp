// shared_page_test.cpp — two page handles on one page node, changing the page in turns.
//
// The editor's handle and a job writing translations may stand on one page at once. Each handle's
// page database keeps what it read of the page (the language list's slots, the open levels with
// their counts and free slots), so that each step below is taken by a handle whose caches the
// other one may have made stale. A model of the page follows every step; at the end a handle
// opened afresh must read what the model says (the writes landed where they were meant to and the
// page is whole), both working handles must read the same, and all three must write the same page
// files.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "multilevel_error.h"
#include "page_database.h"
#include "page_handle.h"
#include "part_accessor.h"
#include "sequencer.h"
#include "store_error.h"
#include "support/page_handle_fixture.h"

namespace parser_sym_ns {
namespace {

// The sample page's text parts and the IDs its parts are given when it is read.
const std::vector<std::string> kOriginalTexts = {"Hello", "Welcome", "First bold text.", "A picture", "Second"};
constexpr int32_t kParts = 5;
// The languages the steps name; "german" is the page's original language, made with the read.
const char* const kLanguages[] = {"german", "english", "french"};

enum class Op {
  Read,   // the handle reads every text, condition and ID of every language it has
  Add,    // MakeLanguage(language)
  Drop,   // RemoveLanguage(language)
  Write,  // the handle's sequencer: SetLanguage(language), BeginAt(part), WriteString(text)
  Mark,   // the handle's sequencer: SetLanguage(language), BeginAt(part), SetCondition(value)
  Id,     // the handle's sequencer: BeginAt(part), WriteID(value)
};

struct Step {
  char who;  // 'A' or 'B'
  Op op;
  const char* language = nullptr;
  int32_t part = 0;
  const char* text = nullptr;
  int32_t value = 0;
  bool refused = false;  // the step must throw and change nothing (a language that is gone)
};

struct Case {
  const char* label;
  std::vector<Step> steps;
};

// What the page holds after each step, kept apart from the store.
struct Model {
  struct Language {
    std::vector<std::string> texts = kOriginalTexts;
    std::vector<int32_t> conditions = std::vector<int32_t>(kParts, 0);
    std::vector<int32_t> ids = {1, 2, 3, 4, 5};
  };
  std::vector<std::string> slots = {"german"};  // names by language index - 1; "" for a free slot
  std::map<std::string, Language> languages = {{"german", Language{}}};

  int32_t Index(const std::string& name) const {
    for (size_t k = 0; k < slots.size(); ++k) {
      if (slots[k] == name) return static_cast<int32_t>(k + 1);
    }
    return 0;
  }
  void Apply(const Step& step) {
    if (step.refused) return;
    switch (step.op) {
      case Op::Read:
        return;
      case Op::Add: {
        if (Index(step.language) != 0) return;
        size_t k = 0;
        while (k < slots.size() && !slots[k].empty()) ++k;
        if (k == slots.size()) slots.emplace_back();
        slots[k] = step.language;
        // A new level has the IDs the page's parts got when it was read (the IDs that count
        // are the original language's).
        languages[step.language] = Language{};
        return;
      }
      case Op::Drop:
        for (std::string& slot : slots) {
          if (slot == step.language) slot.clear();
        }
        languages.erase(step.language);
        return;
      case Op::Write: {
        Language& language = languages.at(step.language);
        language.texts[static_cast<size_t>(step.part)] = step.text;
        int32_t& condition = language.conditions[static_cast<size_t>(step.part)];
        if (condition == 0 && *step.text != '\0') condition = 1;
        return;
      }
      case Op::Mark:
        languages.at(step.language).conditions[static_cast<size_t>(step.part)] = step.value;
        return;
      case Op::Id:
        for (auto& [name, language] : languages) language.ids[static_cast<size_t>(step.part)] = step.value;
        return;
    }
  }
  // The page as `Dump` shows it.
  std::string Expected() const {
    std::string out;
    for (const char* name : kLanguages) {
      const int32_t index = Index(name);
      out += std::string(name) + "@" + std::to_string(index) + ":";
      if (index != 0) {
        const Language& language = languages.at(name);
        for (size_t i = 0; i < static_cast<size_t>(kParts); ++i) {
          out += " " + language.texts[i] + "|" + std::to_string(language.conditions[i]) + "|" +
                 std::to_string(language.ids[i]);
        }
      }
      out += "\n";
    }
    return out;
  }
};

// The page as the handle reads it: per language its index and, per part, text, condition and ID
// (the ID as the language's own level holds it). An error ends the line with what was thrown.
std::string Dump(T_HtmlHandle& handle) {
  std::string out;
  for (const char* name : kLanguages) {
    out += std::string(name) + "@";
    try {
      T_HtmlDatabase& database = handle.Database();
      const int32_t index = database.LanguageIndex(name);
      out += std::to_string(index) + ":";
      if (index != 0) {
        database.Store()->PrepareLanguage(index);
        multilevel_sym_ns::T_AccessorPtr level = multilevel_sym_ns::GetAccessor(*database.Store(), index, 1);
        for (int32_t i = 0; i < database.NumOf(0); ++i) {
          char buffer[256] = "<too long>";
          static_cast<void>(database.ReadString(index, i, buffer, sizeof buffer));
          out += " " + std::string(buffer) + "|" + std::to_string(database.ReadCondition(index, i)) + "|" +
                 std::to_string(level->GetID(i));
        }
      }
    } catch (multilevel_sym_ns::multilevel_sym_error_type e) {
      out += " <store error " + std::to_string(static_cast<int32_t>(e)) + ">";
    } catch (Html_Error_Enum e) {
      out += " <page error " + std::to_string(static_cast<int32_t>(e)) + ">";
    } catch (...) {
      out += " <other error>";
    }
    out += "\n";
  }
  return out;
}

// Every step of every case below is taken by a handle whose caches the other handle may have made
// stale: each handle reads the page first, so that its levels are open with the counts of then.
const Case kCases[] = {
    {"a language added through B is seen and written by A",
     {{'A', Op::Read}, {'B', Op::Read}, {'B', Op::Add, "english"}, {'A', Op::Write, "english", 1, "One"},
      {'B', Op::Write, "english", 3, "Three"}, {'A', Op::Read}, {'A', Op::Write, "english", 4, "Four"}}},
    {"both write one language in turns, new texts, shared texts and overwrites",
     {{'A', Op::Add, "english"}, {'A', Op::Read}, {'B', Op::Read}, {'A', Op::Write, "english", 0, "a0"},
      {'B', Op::Write, "english", 2, "b2"}, {'A', Op::Write, "english", 1, "b2"}, {'B', Op::Write, "english", 0, "b0"},
      {'A', Op::Write, "english", 4, "a4"}, {'B', Op::Write, "english", 3, "a0"}, {'A', Op::Write, "english", 2, ""},
      {'B', Op::Write, "english", 1, "b1"}}},
    {"B removes a language A has open; A's next language takes its slot",
     {{'A', Op::Add, "english"}, {'A', Op::Write, "english", 0, "Hi"}, {'A', Op::Read}, {'B', Op::Read},
      {'B', Op::Drop, "english"}, {'A', Op::Add, "french"}, {'A', Op::Write, "french", 1, "Bienvenue"},
      {'B', Op::Write, "french", 3, "Une image"}, {'A', Op::Write, "french", 4, "Second"}}},
    {"B replaces a level A has open by another language's",
     {{'A', Op::Add, "english"}, {'A', Op::Write, "english", 0, "english zero"}, {'A', Op::Read},
      {'B', Op::Drop, "english"}, {'B', Op::Add, "french"}, {'B', Op::Write, "french", 1, "french one"},
      {'A', Op::Read}, {'A', Op::Write, "french", 2, "french two"}, {'B', Op::Write, "french", 0, "french zero"}}},
    {"a write to a language B removed is refused",
     {{'A', Op::Add, "english"}, {'A', Op::Read}, {'B', Op::Drop, "english"},
      {'A', Op::Write, "english", 1, "lost", 0, true}, {'A', Op::Mark, "english", 2, nullptr, 3, true},
      {'A', Op::Add, "english"}, {'A', Op::Write, "english", 1, "kept"}}},
    {"conditions and IDs of languages the other handle made",
     {{'A', Op::Read}, {'B', Op::Add, "english"}, {'B', Op::Read}, {'A', Op::Id, nullptr, 1, nullptr, 42},
      {'B', Op::Mark, "english", 2, nullptr, 3}, {'A', Op::Add, "french"}, {'B', Op::Id, nullptr, 3, nullptr, 77},
      {'A', Op::Write, "english", 2, "Bold"}, {'B', Op::Mark, "french", 0, nullptr, 4}}},
    {"the original language removed and made again through the other handle",
     {{'A', Op::Add, "english"}, {'A', Op::Write, "english", 0, "Hi"}, {'A', Op::Read}, {'B', Op::Read},
      {'B', Op::Drop, "german"}, {'A', Op::Write, "english", 1, "Welcome!"}, {'B', Op::Add, "german"},
      {'A', Op::Add, "french"}, {'B', Op::Write, "french", 1, "Bienvenue"}}},
};

class SharedPage : public PageHandleFixture, public testing::WithParamInterface<Case> {
 protected:
  // Takes the step through the handle and its sequencer; true when it threw.
  bool Take(T_HtmlHandle& handle, T_HtmlSequencer& sequencer, const Step& step) {
    try {
      switch (step.op) {
        case Op::Read:
          Dump(handle);
          break;
        case Op::Add:
          handle.MakeLanguage(*Describe(nullptr, step.language));
          break;
        case Op::Drop:
          handle.RemoveLanguage(*Describe(nullptr, step.language));
          break;
        case Op::Write:
          sequencer.SetLanguage(step.language);
          EXPECT_TRUE(sequencer.BeginAt(step.part));
          sequencer.WriteString(step.text);
          break;
        case Op::Mark:
          sequencer.SetLanguage(step.language);
          EXPECT_TRUE(sequencer.BeginAt(step.part));
          sequencer.SetCondition(step.value);
          break;
        case Op::Id:
          EXPECT_TRUE(sequencer.BeginAt(step.part));
          sequencer.WriteID(std::to_string(step.value).c_str());
          break;
      }
    } catch (...) {
      return true;
    }
    return false;
  }
};

TEST_P(SharedPage, EveryHandleReadsWhatTheStepsWrote) {
  const Case& c = GetParam();
  HandlePtr a = ReadPage();
  HandlePtr b = Handle();
  ASSERT_TRUE(a && b);
  Owned<T_HtmlSequencer> seqA(a->AllocPlainSequencer());
  Owned<T_HtmlSequencer> seqB(b->AllocPlainSequencer());
  Model model;
  for (size_t k = 0; k < c.steps.size(); ++k) {
    const Step& step = c.steps[k];
    SCOPED_TRACE("step " + std::to_string(k + 1) + " by " + step.who);
    const bool byA = step.who == 'A';
    EXPECT_EQ(Take(byA ? *a : *b, byA ? *seqA : *seqB, step), step.refused);
    model.Apply(step);
    // A read answers what the page holds at that moment.
    if (step.op == Op::Read) {
      EXPECT_EQ(Dump(byA ? *a : *b), model.Expected());
    }
  }
  // A handle opened now reads the page from the tree alone: the writes landed where they were
  // meant to and the page is whole.
  HandlePtr fresh = Handle();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(Dump(*fresh), model.Expected());
  EXPECT_EQ(Dump(*a), model.Expected());
  EXPECT_EQ(Dump(*b), model.Expected());
  // The three write the same page files in every language the page has.
  for (const char* name : kLanguages) {
    if (model.Index(name) == 0) continue;
    SCOPED_TRACE(name);
    int32_t n = 0;
    for (T_HtmlHandle* h : {fresh.get(), a.get(), b.get()}) {
      DescriptionPtr d = Describe(("out" + std::to_string(n++) + ".html").c_str(), name);
      EXPECT_NO_THROW(h->PlainWrite(*d)) << n;
    }
    EXPECT_EQ(drive.Read("out1.html"), drive.Read("out0.html"));
    EXPECT_EQ(drive.Read("out2.html"), drive.Read("out0.html"));
  }
}

// A page that cannot be opened again after another handle changed it is not served from what the
// handle had open before: every use fails as a new handle's does, also the next one (it tries
// again rather than going back to the old store).
using SharedPageHandles = PageHandleFixture;

TEST_F(SharedPageHandles, AStoreThatCannotBeOpenedAgainIsNotServedFromTheOldOne) {
  HandlePtr a = ReadPage();
  a->MakeLanguage(*Describe(nullptr, "english"));
  char buffer[256];
  ASSERT_TRUE(a->Database().ReadString(2, 1, buffer, sizeof buffer));
  HandlePtr b = Handle();
  b->Database().WriteString(2, 0, "Hi");
  // Damaged through raw tree calls, which no stamp counts: the logic matrix is gone.
  MorunaPath* database = Moruna_AllocPath_ps(nullptr, "page/database");
  ASSERT_EQ(Moruna_Remove_tpsi(root, database, "logic-mtx", 1), 1);
  Moruna_Free_p(database);

  const auto use = [&](T_HtmlHandle& h) -> std::string {
    try {
      return h.Database().ReadString(2, 1, buffer, sizeof buffer) ? std::string(buffer) : "<failed>";
    } catch (multilevel_sym_ns::multilevel_sym_error_type e) {
      return "store error " + std::to_string(static_cast<int32_t>(e));
    } catch (Html_Error_Enum e) {
      return "handle error " + std::to_string(static_cast<int32_t>(e));
    } catch (...) {
      return "other";
    }
  };
  HandlePtr fresh = Handle();
  const std::string refused = use(*fresh);
  EXPECT_NE(refused, "Welcome");
  EXPECT_EQ(use(*a), refused);
  EXPECT_EQ(use(*a), refused);
}

// A sequencer selects its language once and keeps writing in it: when another handle removes that
// language and makes another, which takes its slot, the sequencer's writes must not land in the
// newcomer; when the language comes back in another slot, they land in it.
TEST_F(SharedPageHandles, ASequencerKeepsItsLanguageWhenAnotherHandleMovesTheLanguages) {
  HandlePtr a = ReadPage();
  a->MakeLanguage(*Describe(nullptr, "english"));
  HandlePtr b = Handle();
  ASSERT_TRUE(a && b);
  Owned<T_HtmlSequencer> sequencer(a->AllocPlainSequencer());
  sequencer->SetLanguage("english");
  ASSERT_TRUE(sequencer->BeginAt(1));
  sequencer->WriteString("Welcome in english");

  b->RemoveLanguage(*Describe(nullptr, "english"));
  b->MakeLanguage(*Describe(nullptr, "french"));
  const int32_t french = b->Database().LanguageIndex("french");
  ASSERT_GE(french, 2);
  char buffer[256];
  ASSERT_TRUE(b->Database().ReadString(french, 1, buffer, sizeof buffer));
  const std::string frenchBefore = buffer;
  // english is gone: the write is refused, french keeps its text.
  EXPECT_THROW(sequencer->WriteString("Bienvenue?"), Html_Error_Enum);
  EXPECT_THROW(sequencer->ReadString(buffer, sizeof buffer), Html_Error_Enum);
  HandlePtr fresh = Handle();
  ASSERT_TRUE(fresh->Database().ReadString(french, 1, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), frenchBefore);

  // english made again, now after french: the sequencer finds it by its name.
  b->MakeLanguage(*Describe(nullptr, "english"));
  const int32_t english = b->Database().LanguageIndex("english");
  ASSERT_NE(english, french);
  sequencer->WriteString("Welcome again");
  HandlePtr after = Handle();
  ASSERT_TRUE(after->Database().ReadString(english, 1, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), "Welcome again");
  ASSERT_TRUE(after->Database().ReadString(french, 1, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), frenchBefore);
  sequencer->ReadString(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), "Welcome again");
}

INSTANTIATE_TEST_SUITE_P(Interleavings, SharedPage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace parser_sym_ns
