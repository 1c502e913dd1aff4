// texter_blocks.cpp — T_Texter: a part's text as a symbol block, and finding a pattern in it.
//
// The engine's lines carry a protected piece inside a text piece, as the markup store keeps it;
// the block splits it out into a symbol of its own so that no edit, search or replace cuts it.
// Writing puts the piece's bytes back as text.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "find_characters.h"
#include "trace/trace.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "workflows/texter.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_Symbol;
using parser_sym_ns::T_SymbolPtr;
using parser_sym_ns::T_SymText;

namespace {

constexpr char kTrace[] = "main";
/// The first buffer a piece's text is read with; it doubles while the engine says "too small".
constexpr int32_t kFirstPieceBuffer = 32000;
/// The engine's "buffer too small".
constexpr int32_t kErrorTooSmall = 7;

// Line piece states.
constexpr int32_t kPieceTagFirst = 1;  // 1, 2, 3: tags of kind 0, 1, 2
constexpr int32_t kPieceTagLast = 3;
constexpr int32_t kPieceBreak = 4;
constexpr int32_t kPieceText = 5;

// The room the texts of a line's pieces are read into, kept for the thread: a job reads one line
// after another, and clearing a new room of the first buffer's size for each line cost as much as
// reading the line.
std::vector<char>& PieceRoom() {
  thread_local std::vector<char> room;
  return room;
}

// Reads the text of piece i of a line into the room with read(buffer, size); the engine refuses a
// buffer that is too small instead of cutting, so the room grows until it fits. False, with a
// trace line, when the text cannot be read.
template <class Read, class LastError>
bool ReadPieceText(std::vector<char>& room, int32_t i, const char* language, Read read, LastError lastError) {
  for (int32_t size = kFirstPieceBuffer;; size *= 2) {
    if (room.size() < static_cast<size_t>(size)) room.resize(static_cast<size_t>(size));
    if (read(room.data(), size)) return true;
    if (lastError() != kErrorTooSmall || size > INT32_MAX / 2) break;
  }
  Trace_Error(kTrace, "T_Texter: text piece %d of %#s cannot be read, Error=%d\n", i, language, lastError());
  return false;
}

}  // namespace

T_SymBlockPtr T_Texter::LineToSymBlock(TexterLine* line) {
  T_SymBlockPtr block = T_SymBlock::Create();
  if (line == nullptr || base_ == nullptr) return block;
  const int32_t count = api().Texter_NumOf_l(line);
  std::vector<char>& text = PieceRoom();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t state = api().Texter_GetState_li(line, i);
    const int32_t id = api().Texter_GetIntID_li(line, i);
    T_SymbolPtr symbol;
    if (state >= kPieceTagFirst && state <= kPieceTagLast) {
      symbol = parser_sym_ns::NewTagSymbol(state - kPieceTagFirst, id);
    } else if (state == kPieceBreak) {
      symbol = parser_sym_ns::NewEmptySymbol();
    } else if (state == kPieceText) {
      if (!ReadPieceText(text, i, Language(), [&](char* buffer, int32_t size) {
            return api().Texter_ReadString_lisi(line, i, buffer, size) != 0;
          }, [&] { return LastError(); })) {
        return T_SymBlock::Create();
      }
      if (!T_SymText::AppendSplitText(*block, text.data(), parser_sym_ns::SYM_NO_LIMIT)) return T_SymBlock::Create();
      continue;
    } else {
      continue;  // a piece of a state the program does not know
    }
    if (!symbol) return T_SymBlock::Create();
    block->Append(std::move(symbol));
  }
  return block;
}

void T_Texter::FreeLine(TexterLine* line) {
  if (line != nullptr && base_ != nullptr) api().Texter_Free_l(line);
}

TexterLine* T_Texter::SymBlockToLine(const T_SymBlockBase& block) {
  if (sequencer_ == nullptr) return nullptr;
  TexterLine* line = api().Texter_AllocEmptyLine_z(sequencer_);
  if (line == nullptr) return nullptr;
  const int32_t count = block.Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* symbol = block.At(i);
    int32_t appended = 1;
    switch (symbol->Type()) {
      case parser_sym_ns::SYM_TYPE_TEXT:
      case parser_sym_ns::SYM_TYPE_PROTECTED:
        appended = api().Texter_AppendText_ls(line, symbol->CStr() != nullptr ? symbol->CStr() : "");
        break;
      case parser_sym_ns::SYM_TYPE_MARKUP: {
        // Only the page's tag markers travel; bold and italic markers have no piece.
        const int32_t kind = symbol->Kind();
        int32_t id = 0;
        if (symbol->Style() != parser_sym_ns::SYM_STYLE_TAG || kind < 0 || kind > 2) break;
        symbol->GetID(0, &id);
        appended = api().Texter_Append_lii(line, kPieceTagFirst + kind, id);
        break;
      }
      case parser_sym_ns::SYM_TYPE_BREAK:
        appended = api().Texter_Append_lii(line, kPieceBreak, -1);
        break;
      default:
        break;
    }
    if (appended == 0) {
      // A line that lacks a piece would be stored as the translator's whole text: no line at all.
      Trace_Error(kTrace, "T_Texter::SymBlockToLine, symbol %d not appended: %#s Error=%d\n", i, Language(),
                  LastError());
      api().Texter_Free_l(line);
      return nullptr;
    }
  }
  return line;
}

T_SymBlockPtr T_Texter::ReadBlock(const char* failure) {
  if (sequencer_ == nullptr) return T_SymBlock::Create();
  TexterLine* line = api().Texter_AllocReadLine_z(sequencer_);
  if (line == nullptr) {
    if (failure == nullptr) {
      Trace_Error(kTrace, "T_Texter::NewOrgSymBlock, AllocReadLine_z fail: Error=%d\n", LastError());
    } else {
      Trace_Error(kTrace, "T_Texter::NewSymBlock, AllocReadLine_z fail: %#s Error=%d\n", failure, LastError());
    }
    return T_SymBlock::Create();
  }
  T_SymBlockPtr block = LineToSymBlock(line);
  api().Texter_Free_l(line);
  return block;
}

T_SymBlockPtr T_Texter::NewOrgSymBlock() {
  SelectOriginal();
  return ReadBlock(nullptr);
}

T_SymBlockPtr T_Texter::NewSymBlock() {
  if (!SelectHeld()) return T_SymBlock::Create();
  return ReadBlock(Language());
}

bool T_Texter::Write(const T_SymBlockBase& block) {
  if (sequencer_ == nullptr) return false;
  TexterLine* line = SymBlockToLine(block);
  if (line == nullptr) return false;
  bool stored = false;
  if (SelectHeld()) {
    stored = api().Texter_Write_zl(sequencer_, line) != 0;
    if (!stored) Trace_Error(kTrace, "T_Texter::Write, Write_zl fail: %#s Error=%d\n", Language(), LastError());
  }
  api().Texter_Free_l(line);
  return stored;
}

// ---------------------------------------------------------------------------------------------
// Finding a pattern
// ---------------------------------------------------------------------------------------------

int32_t T_Texter::CharacterCount(const char* text) {
  return text != nullptr ? FindCharacters_Count(text) : 0;
}

int32_t T_Texter::Find(bool matchCase, const char* pattern, int32_t start) {
  // The pattern's characters and the runs' room are kept for the thread: a find over a project
  // searches every part of every page for the same pattern.
  thread_local T_FindRuns runs;
  runs.Begin(pattern, matchCase, start);
  if (runs.PatternEmpty()) {
    T_SymBlockPtr block = NewSymBlock();
    const int32_t count = block->Count();
    const bool empty = count == 0 || (count == 1 && block->At(0)->Length() == 0);
    return start == 0 && empty ? 0 : -1;
  }
  // The part is read from the engine's line as NewSymBlock reads it, without making its symbols: a
  // find over a project reads every part of every page. A run of text and protected pieces reads
  // as one text on the screen, while a marker or a line break ends it, since a replacement must
  // not take either away.
  if (!SelectHeld()) return -1;
  TexterLine* line = api().Texter_AllocReadLine_z(sequencer_);
  if (line == nullptr) {
    Trace_Error(kTrace, "T_Texter::NewSymBlock, AllocReadLine_z fail: %#s Error=%d\n", Language(), LastError());
    return -1;
  }
  std::vector<char>& text = PieceRoom();
  const int32_t count = api().Texter_NumOf_l(line);
  // The pieces behind a match are still read: a part with a piece that cannot be read has no
  // text to find anything in.
  int32_t found = -1;
  bool read = true;
  for (int32_t i = 0; i < count && read; ++i) {
    const int32_t state = api().Texter_GetState_li(line, i);
    if ((state >= kPieceTagFirst && state <= kPieceTagLast) || state == kPieceBreak) {
      if (found < 0) found = runs.EndRun();
    } else if (state == kPieceText) {
      read = ReadPieceText(text, i, Language(), [&](char* buffer, int32_t size) {
        return api().Texter_ReadString_lisi(line, i, buffer, size) != 0;
      }, [&] { return LastError(); });
      if (read && found < 0) runs.AddText(text.data());
    }
  }
  if (found < 0 && read) found = runs.EndRun();
  api().Texter_Free_l(line);
  return read ? found : -1;
}

int32_t T_Texter::FindNoCase(const char* pattern, int32_t start) { return Find(false, pattern, start); }
