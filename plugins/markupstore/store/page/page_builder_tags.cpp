// page_builder_tags.cpp — the page builder's tags and blocks: a tag name looked up once a page (and
// its facts once a thread), the records of start and end tags, and the bodies of comments, "<!"
// blocks, scripts, styles and server code.
#include "page_builder.h"

#include <string>

#include "base/charclass.h"
#include "base/str.h"
#include "line_layout.h"
#include "page_builder_inline.h"

namespace parser_sym_ns {

namespace {

// Elements whose text the browser shows with its blanks and line ends, as the tokenizer sees them.
// A name whose first letter is neither is neither: every page asks for each of its tag names.
bool KeepsText(const char* name) {
  if (name == nullptr) return false;
  const unsigned char first = Chr_ToUpper(static_cast<unsigned char>(name[0]));
  if (first != 'P' && first != 'T') return false;
  return Str_CompareNoCase(name, "pre") == 0 || Str_CompareNoCase(name, "textarea") == 0;
}

}  // namespace

// How white space next to a tag counts. The tag table decides, with two corrections: form fields
// are placed in the line like words, though the table counts them as block tags; and a tag the
// table does not know may still begin a line of its own (`dl`, `dd`, `ol`, `section`). Without a
// tag table no tag is known.
T_BasicMatrixBuilder::TrimRole T_BasicMatrixBuilder::RoleOf(const char* name) const {
  if (!tagTable_) return TrimRole::Inline;
  if (StandsInLine(name)) return TrimRole::Inline;
  Owned<T_TagInfo> entry = Lookup(name);
  if (!entry) return StartsOwnLine(name) ? TrimRole::Block : TrimRole::Inline;
  if (entry->IsBlock()) return TrimRole::Block;
  if (entry->IsInline()) return TrimRole::Inline;
  return TrimRole::Neither;
}

Owned<T_TagInfo> T_BasicMatrixBuilder::Lookup(const char* name) const {
  if (!tagTable_) return Owned<T_TagInfo>();
  return tagTable_->Find(name);
}

// Names are stored as the tokenizer delivers them (lower-cased only before a ':'), so that
// "jsp:useBean" and the like keep their meaning; at most 255 characters.
const char* T_BasicMatrixBuilder::CopyName(const char* name) {
  int32_t n = 0;
  if (name != nullptr) {
    for (; n < NAME_SIZE - 1 && name[n] != 0; ++n) nameBuffer_[n] = name[n];
  }
  nameBuffer_[n] = 0;
  return nameBuffer_;
}

[[gnu::always_inline]] inline const T_BasicMatrixBuilder::T_KnownTagFacts* T_BasicMatrixBuilder::KnownFactsOf(
    uint64_t word) const {
  if (word == 0 || knownTagFacts_ == nullptr) return nullptr;
  const T_KnownTagFacts* pair = knownTagFacts_ + KnownPair(word);
  const T_TagTable* table = tagTable_.get();
  if (pair[0].word == word && pair[0].table == table) return &pair[0];
  return pair[1].word == word && pair[1].table == table ? &pair[1] : nullptr;
}

// A name the level can share is looked up among the shared names once: found there, it brings
// its slot and, after its first time as a tag on this page, its role and whether it keeps its text.
// Other names (none, longer than a stored name, or not shared) are worked out each time.
// In line in its two callers: every tag asks, and its answer is not copied out and back.
// What FindKnownTag read of the name before it gave up is not read again.
[[gnu::always_inline]] inline T_BasicMatrixBuilder::T_TagName T_BasicMatrixBuilder::LookUpTag(const char* name,
                                                                                          const T_NameRead& read) {
  T_TagName tag{};
  tag.name = name;
  tag.entry = -1;
  tag.entriesThen = kNotLookedFor;
  T_HtmlLevel* level = Level();
  size_t length = NAME_SIZE;
  uint64_t word = 0;
  if (read.state == T_NameRead::Short) {
    word = read.word;
    length = read.length;
  } else if (read.state == T_NameRead::Long) {
    length = strnlen(name, NAME_SIZE);
  } else if (name != nullptr && level != nullptr && !ShortNameWord(name, word, length)) {
    length = strnlen(name, NAME_SIZE);
  }
  if (length < static_cast<size_t>(NAME_SIZE)) {
    if (level != sharedLevel_) ShareOn(level);
    const T_SymVector& names = level->Names();
    tag.text = std::string_view(name, length);
    tag.word = word;
    tag.shareable = names.sharing != 0 && length <= names.maxShareLength;
    if (tag.shareable) {
      // Only a name not found shared needs its hash (AddTagName). A name the thread's builders
      // met as a tag before brings it with its facts: a page's first sight of each of its tag
      // names comes here, and nearly all were met on the pages before.
      int32_t entry = read.state == T_NameRead::Short ? read.entry : FindShortName(word);
      if (entry < 0) {
        if (const T_KnownTagFacts* known = KnownFactsOf(word)) {
          tag.hash = known->hash;
          tag.facts = known->facts;
        } else {
          tag.hash = T_TextIndex::Hash(tag.text.data(), tag.text.size());
        }
        tag.entriesThen = static_cast<uint32_t>(shared_.entries.size());
        if (const T_SharedName* found = FindShared(shared_, tag.text, tag.hash, lookedUpPlace_)) {
          tag.entriesThen = kNotLookedFor;
          entry = static_cast<int32_t>(found - shared_.entries.data());
          RememberShortName(word, entry);
        }
      }
      if (entry >= 0) {
        // The use is counted now: the record that holds it is made right after the tag's text
        // and attributes, and gives it back when it cannot be.
        T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
        shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
        sharedCountsChanged_ = true;
        tag.slot = shared.slot;
        tag.entry = entry;
        const uint8_t facts = shared.facts;
        if (facts != 0) {
          tag.factsKnown = true;
          tag.facts = facts;
        }
      }
    }
  } else {
    tag.name = CopyName(name);
  }
  tag.forgets = forgets_;
  // Facts are never 0 once known (kFactKnown).
  if (tag.facts == 0) WorkOutFacts(tag, name, word);
  return tag;
}

// A page asks once for each of its names, on its first sight, and nearly always finds what the
// pages before it worked out: that is in line in LookUpTag, the working out is not.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::WorkOutFacts(T_TagName& tag, const char* name,
                                                                      uint64_t word) const {
  if (const T_KnownTagFacts* known = KnownFactsOf(word)) {
    tag.facts = known->facts;
    return;
  }
  WorkOutFactsAnew(tag, name, word);
}

// A short name's text is the name (tag.text) of the length its word tells.
void T_BasicMatrixBuilder::WorkOutFactsAnew(T_TagName& tag, const char* name, uint64_t word) const {
  tag.facts = FactsOf(RoleOf(name), KeepsText(name), ShowsItself(name));
  if (word != 0 && knownTagFacts_ != nullptr) {
    T_KnownTagFacts* pair = knownTagFacts_ + KnownPair(word);
    // The name worked out last stands first, and the one it moves second.
    pair[1] = pair[0];
    pair[0] = T_KnownTagFacts{word, tagTable_.get(), T_TextIndex::Hash(tag.text.data(), tag.text.size()), tag.facts};
  }
}

// In line in AddTagName: a page notes the facts of each of its tag names once.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::NoteTagFacts(size_t entry, const T_TagName& tag) {
  shared_.entries[entry].facts = tag.facts;
}

// AddName for a looked-up tag name, which notes the name's facts with its entry. In line in the
// slow ways of Tag and EndOfTag: a page's first sight of each tag name comes here.
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::AddTagName(T_HtmlLevel* level, const T_TagName& tag) {
  if (tag.slot != 0) {
    // Counted when it was looked up; stored with the other counts since, if the shared names were
    // forgotten meanwhile, so that the slot still holds the name.
    if (!tag.factsKnown && tag.forgets == forgets_) {
      NoteTagFacts(static_cast<size_t>(tag.entry), tag);
      // Its place among the short names takes the facts as well.
      RememberShortName(tag.word, tag.entry);
    }
    return tag.slot;
  }
  if (!tag.shareable || tag.forgets != forgets_ || level != sharedLevel_) return AddName(level, tag.name);
  // The tag's own attributes may have shared the name since it was looked up; mostly they shared
  // none new, and the lookup's answer and place stand.
  T_TextIndex::Place& place = lookedUpPlace_;
  const T_SharedName* found = nullptr;
  if (tag.entriesThen != shared_.entries.size()) found = FindShared(shared_, tag.text, tag.hash, place);
  size_t entry = found != nullptr ? static_cast<size_t>(found - shared_.entries.data()) : shared_.entries.size();
  int32_t slot = 0;
  if (entry < shared_.entries.size()) {
    T_SharedName& shared = shared_.entries[entry];
    shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
    sharedCountsChanged_ = true;
    slot = shared.slot;
  } else {
    int32_t uses = 0;
    HoldCounts(level->Names());
    slot = level->Names().Add(tag.name, tag.text.size(), tag.hash, uses);
    if (slot == 0) return 0;
    RememberShared(shared_, tag.text, tag.hash, slot, uses, place);
    if (entry == shared_.entries.size()) return slot;  // not remembered
  }
  if (!tag.factsKnown) NoteTagFacts(entry, tag);
  RememberShortName(tag.word, static_cast<int32_t>(entry));
  return slot;
}

// A tag name the page has met as a tag before, among the short shared names of the level: the
// way of nearly every tag. Its slot, its use counted as LookUpTag counts it, and its facts, without
// the whole T_TagName; false (nothing counted) for any other name, which LookUpTag works out.
[[gnu::always_inline]] inline bool T_BasicMatrixBuilder::FindKnownTag(T_HtmlLevel* level, const char* name,
                                                                      int32_t& slot, uint8_t& facts, T_NameRead& read) {
  uint64_t word = 0;
  size_t length = 0;
  if (name == nullptr || level == nullptr || level != sharedLevel_) return false;
  if (!ShortNameWord(name, word, length)) {
    read.state = T_NameRead::Long;
    return false;
  }
  read.state = T_NameRead::Short;
  read.word = word;
  read.length = length;
  if (!sharesShortNames_) return false;
  const T_ShortName* place = FindShortNamePlace(word);
  if (place == nullptr) {
    read.entry = -1;
    return false;
  }
  const int32_t entry = place->entry;
  read.entry = entry;
  facts = place->facts;
  if (facts == 0) return false;
  T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
  shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
  sharedCountsChanged_ = true;
  slot = shared.slot;
  return true;
}

// The record of a start tag whose role and keepsText are known; slotOf(level) gives its name's
// slot once the attributes have taken theirs. level is Level() as the tag came: nothing a tag does
// sets the matrix's level.
template <class SlotOf>
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::TagWith(T_HtmlLevel* level, OwnedObject* attributes,
                                                                 bool bodyFollows, uint8_t facts, SlotOf&& slotOf) {
  currentRole_ = RoleOfFacts(facts);
  FlushText();
  if (pendingBlank_ != 0 && (facts & kFactShowsItself) != 0) {
    pendingBlank_ = 0;
    WriteRecord(RowText, nullptr, " ", 0);
  }
  const T_Attributes* list = attributes != nullptr ? attributes->get() : nullptr;
  const bool closed = list != nullptr && list->IsClosed();
  // The attributes take their names' slots before the tag's name does.
  const int32_t attributeList = NewAttributeList(level, list);
  if (level != nullptr) StoreRecord(level, closed ? RowEmptyTag : RowStartTag, slotOf(level), 0, attributeList);
  previousRole_ = currentRole_;
  currentRole_ = TrimRole::Inline;
  // Counted like the tokenizer counts them, so both agree on where line feeds are kept.
  if ((facts & kFactKeepsText) != 0) ++verbatimDepth_;
  Reset(bodyFollows);
  Drop(attributes);
}

void T_BasicMatrixBuilder::Tag(OwnedObject* attributes, const char* name, bool bodyFollows) {
  T_HtmlLevel* const level = Level();
  int32_t slot = 0;
  uint8_t facts = 0;
  T_NameRead read;
  if (FindKnownTag(level, name, slot, facts, read)) {
    TagWith(level, attributes, bodyFollows, facts, [slot](T_HtmlLevel*) { return slot; });
    return;
  }
  const T_TagName tag = LookUpTag(name, read);
  TagWith(level, attributes, bodyFollows, tag.facts, [this, &tag](T_HtmlLevel* at) { return AddTagName(at, tag); });
}

template <class SlotOf>
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::EndOfTagWith(T_HtmlLevel* level, TrimRole role,
                                                                      bool keepsText, SlotOf&& slotOf) {
  currentRole_ = role;
  FlushText();
  if (level != nullptr) StoreRecord(level, RowEndTag, slotOf(level), 0, 0);
  previousRole_ = currentRole_;
  currentRole_ = TrimRole::Inline;
  if (keepsText && verbatimDepth_ > 0) --verbatimDepth_;
  Reset(false);
}

void T_BasicMatrixBuilder::EndOfTag(const char* name) {
  T_HtmlLevel* const level = Level();
  int32_t slot = 0;
  uint8_t facts = 0;
  T_NameRead read;
  if (FindKnownTag(level, name, slot, facts, read)) {
    EndOfTagWith(level, RoleOfFacts(facts), (facts & kFactKeepsText) != 0, [slot](T_HtmlLevel*) { return slot; });
    return;
  }
  const T_TagName tag = LookUpTag(name, read);
  EndOfTagWith(level, RoleOfFacts(tag.facts), (tag.facts & kFactKeepsText) != 0,
               [this, &tag](T_HtmlLevel* at) { return AddTagName(at, tag); });
}

void T_BasicMatrixBuilder::StartTag(OwnedObject* attributes, const char* name) { Tag(attributes, name, false); }

void T_BasicMatrixBuilder::EndTag(const char* name) { EndOfTag(name); }

void T_BasicMatrixBuilder::BeginRawElement(OwnedObject* attributes, const char* name) { Tag(attributes, name, true); }

void T_BasicMatrixBuilder::EndRawElement(const char* name) {
  ChunkToAccumulator();
  RawRecord();
  Reset(true);
  EndOfTag(name);
}

void T_BasicMatrixBuilder::BeginStyle(OwnedObject* attributes) { Tag(attributes, "style", true); }

void T_BasicMatrixBuilder::EndStyle() {
  ChunkToAccumulator();
  RawRecord();
  Reset(true);
  EndOfTag("style");
}

void T_BasicMatrixBuilder::BeginQuestionBlock(OwnedObject* attributes, const char* name) {
  questionName_.assign(name != nullptr ? name : "");
  FlushText();
  BeforeCode();
  Reset(true);
  Drop(attributes);
}

void T_BasicMatrixBuilder::EndQuestionBlock() {
  ChunkToAccumulator();
  ServerRecord(RowQuestionBlock | RowCodeEndAsRead, questionName_);
  AfterCode();
  Reset(false);
}

void T_BasicMatrixBuilder::BeginPercentBlock(OwnedObject* attributes, const char* name) {
  percentName_.assign(name != nullptr ? name : "");
  FlushText();
  BeforeCode();
  Reset(true);
  Drop(attributes);
}

void T_BasicMatrixBuilder::EndPercentBlock() {
  ChunkToAccumulator();
  ServerRecord(RowPercentBlock, percentName_);
  AfterCode();
  Reset(false);
}

void T_BasicMatrixBuilder::LineEndAfterCode() { codeLineEnd_ = true; }

void T_BasicMatrixBuilder::CodeCutByEnd() { codeCut_ = true; }

void T_BasicMatrixBuilder::BeginComment() {
  FlushText();
  Reset(true);
}

void T_BasicMatrixBuilder::EndComment() {
  ChunkToAccumulator();
  WriteRecord(RowComment, nullptr, accumulator_.c_str(), 0);
  Reset(false);
}

void T_BasicMatrixBuilder::BeginBangBlock() {
  FlushText();
  Reset(true);
}

void T_BasicMatrixBuilder::EndBangBlock() {
  ChunkToAccumulator();
  const char* text = accumulator_.c_str();
  // "<!!" and "<!!!" blocks arrive with one '!' left in front of their text.
  if (text[0] == '!') {
    WriteRecord(RowTripleBangBlock, nullptr, text + 1, 0);
  } else {
    WriteRecord(RowBangBlock, nullptr, text, 0);
  }
  Reset(false);
}

void T_BasicMatrixBuilder::BeginBracketBlock() {
  FlushText();
  BeforeCode();
  Reset(true);
}

void T_BasicMatrixBuilder::EndBracketBlock() {
  ChunkToAccumulator();
  WriteRecord(RowBracketBlock, nullptr, accumulator_.c_str(), 0);
  AfterCode();
  Reset(false);
}

// What server code prints stands in the text, so a lone blank in front of the code stays in front
// of it: carried behind it, the gap would move to the other side of what the code prints.
void T_BasicMatrixBuilder::BeforeCode() {
  if (pendingBlank_ == 0) return;
  pendingBlank_ = 0;
  WriteRecord(RowText, nullptr, " ", 0);
}

// What server code prints stands in the text: the text behind it keeps its blanks, whatever tag
// came before the code ("<p><?= $name ?> ist da</p>" must not lose the blank before "ist").
void T_BasicMatrixBuilder::AfterCode() {
  previousRole_ = TrimRole::Inline;
}

void T_BasicMatrixBuilder::EndScriptText() {
  ChunkToAccumulator();
  RawRecord();
  Reset(false);
}

void T_BasicMatrixBuilder::EndOfInput() {
  const std::string_view text = CollectedText();
  trimTrailing_ = 1;
  TextRecord(text);
  Reset(false);
  // Every page has at least one record, so that even an empty page has a row to write back.
  if (wroteAny_ == 0) WriteRecord(RowText, nullptr, " ", 0);
  AppendWaitingRows();
  StoreSharedCounts();
}

// A server block without a name ("<%= x %>", "<?= $x ?>") stores none, so that nothing stands
// between its opening and its code when it is written back.
// The line end the block took behind its delimiter, and a cut at the page's end, go with its record.
void T_BasicMatrixBuilder::ServerRecord(int32_t rowType, const std::string& name) {
  const char* blockName = !name.empty() ? name.c_str() : nullptr;
  const int32_t type = rowType | (codeLineEnd_ ? RowCodeLineEnd : 0) | (codeCut_ ? RowCodeCut : 0);
  codeLineEnd_ = false;
  codeCut_ = false;
  WriteRecord(type, blockName, nullptr, NewRawTextList(accumulator_.c_str()));
}

void T_BasicMatrixBuilder::RawRecord() {
  WriteRecord(RowArguments, nullptr, nullptr, NewRawTextList(accumulator_.c_str()));
}

}  // namespace parser_sym_ns
