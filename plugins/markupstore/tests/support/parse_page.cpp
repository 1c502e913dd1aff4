// parse_page.cpp — the front end of each database kind, for tests and benchmarks.
//
// The handler order is the priority order: the tokenizer gives a construct to the first handler
// that accepts its name, so the element handler, which accepts every tag name, comes last, and
// the script, style, raw-text, JSP code and server elements come before it.
#include "support/parse_page.h"

#include <utility>

#include "base/allocator.h"
#include "base/pstring.h"
#include "block_handlers.h"
#include "char_reader.h"
#include "page_kind.h"
#include "pattern_scanner.h"
#include "support/page_suffixes.h"
#include "tokenizer.h"

namespace parser_html_ns {

namespace {

Owned<T_Tokenizer> TokenizerForKind(int32_t kind, Owned<T_CharInput>&& reader) {
  switch (parser_sym_ns::PageKindOf(kind).tokenizer) {
    case parser_sym_ns::T_PageTokenizer::Php:
      return NewPhpTokenizer(std::move(reader));
    case parser_sym_ns::T_PageTokenizer::Asp:
      return NewAspTokenizer(std::move(reader));
    case parser_sym_ns::T_PageTokenizer::Lasso:
      return NewLassoTokenizer(std::move(reader));
    case parser_sym_ns::T_PageTokenizer::Plain:
    case parser_sym_ns::T_PageTokenizer::Script:
      break;
  }
  return NewPlainTokenizer(std::move(reader));
}

void Add(T_Tokenizer* tokenizer, Owned<T_TagHandler> handler) {
  if (!handler) throw OutOfMemoryError{};
  tokenizer->AddHandler(std::move(handler));
}

}  // namespace

void ParsePage(int32_t kind, Owned<T_ByteSource> source, T_HtmlSink* sink) {
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  if (!reader) throw OutOfMemoryError{};

  if (parser_sym_ns::IsScriptPageKind(kind)) {
    reader->SetFlags(CHAR_KEEP_TABS);
    PString text = ScanScriptStrings(reader.get());
    if (text.text() != nullptr) sink->PutText(text.text());
    text = PString();
    sink->EndScriptText();
    return;
  }

  Owned<T_Tokenizer> tokenizer = StartMarkupPage(kind, std::move(reader), sink);
  while (tokenizer->HasMore()) tokenizer->Step();
}

Owned<T_Tokenizer> StartMarkupPage(int32_t kind, Owned<T_CharInput> reader, T_HtmlSink* sink) {
  Owned<T_Tokenizer> tokenizer = TokenizerForKind(kind, std::move(reader));
  if (!tokenizer) throw OutOfMemoryError{};
  tokenizer->SetSink(sink);
  Add(tokenizer.get(), NewCommentHandler());
  Add(tokenizer.get(), NewBangBlockHandler());
  Add(tokenizer.get(), NewScriptElementHandler());
  Add(tokenizer.get(), NewStyleElementHandler());
  Add(tokenizer.get(), NewRawTextElementHandler());
  const parser_sym_ns::T_PageTokenizer mode = parser_sym_ns::PageKindOf(kind).tokenizer;
  if (mode == parser_sym_ns::T_PageTokenizer::Asp) Add(tokenizer.get(), NewJspCodeElementHandler());
  if (mode == parser_sym_ns::T_PageTokenizer::Lasso) {
    Add(tokenizer.get(), NewBracketBlockHandler());
    Add(tokenizer.get(), NewServerElementHandler());
  }
  Add(tokenizer.get(), NewQuestionBlockHandler());
  if (!parser_sym_ns::IsWmlPageKind(kind)) Add(tokenizer.get(), NewPercentBlockHandler());
  Add(tokenizer.get(), NewElementHandler());
  return tokenizer;
}

int32_t KindOfFile(const std::string& name) {
  const int32_t kind = markupstore_testing::KindOfPageFile(name);
  return parser_sym_ns::IsMarkupPageKind(kind) ? kind : -1;
}

}  // namespace parser_html_ns
