// front_end.cpp — the front end of each database kind: tokenizer, handlers and page builder.
//
// The handler order is the priority order: the tokenizer offers a construct to the first handler
// whose name matches, so the element handler, which takes every tag name, comes last, and the
// script, style, raw-text, (JSP) code and (Lasso) server elements come before it. Every object is held by an owning
// handle, so a parse that throws releases the tokenizer (with its reader and handlers) and the
// builder (with its tag table) on the way out.
#include "front_end.h"

#include <cassert>
#include <string>
#include <utility>

#include "base/allocator.h"
#include "base/pstring.h"
#include "block_handlers.h"
#include "char_reader.h"
#include "page_builder.h"
#include "pattern_scanner.h"
#include "sym_cursor.h"
#include "tokenizer.h"

namespace parser_sym_ns {

using parser_html_ns::T_ByteSource;
using parser_html_ns::T_CharInput;
using parser_html_ns::T_CharReader;
using parser_html_ns::T_TagHandler;
using parser_html_ns::T_Tokenizer;

namespace {

Owned<T_BasicMatrixBuilder> MakeBuilder(T_SymMatrix* basic, int32_t kind) {
  Owned<T_BasicMatrixBuilder> builder = T_BasicMatrixBuilder::Make(T_SymAppender(basic, AppendNewRow, -1, -1),
                                                                   multilevel_sym_ns::TagTableForKind(kind));
  if (!builder) throw OutOfMemoryError{};
  return builder;
}

Owned<T_CharInput> MakeReader(Owned<T_ByteSource>&& source) {
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  if (!reader) throw OutOfMemoryError{};
  return reader;
}

// The tokenizer of a markup kind's row.
Owned<T_Tokenizer> MakeTokenizer(T_PageTokenizer mode, Owned<T_CharInput>&& reader) {
  Owned<T_Tokenizer> tokenizer;
  switch (mode) {
    case T_PageTokenizer::Plain:
      tokenizer = parser_html_ns::NewPlainTokenizer(std::move(reader));
      break;
    case T_PageTokenizer::Php:
      tokenizer = parser_html_ns::NewPhpTokenizer(std::move(reader));
      break;
    case T_PageTokenizer::Asp:
      tokenizer = parser_html_ns::NewAspTokenizer(std::move(reader));
      break;
    case T_PageTokenizer::Lasso:
      tokenizer = parser_html_ns::NewLassoTokenizer(std::move(reader));
      break;
    case T_PageTokenizer::Script:
      assert(false && "a script file is not tokenized");
      break;
  }
  if (!tokenizer) throw OutOfMemoryError{};
  return tokenizer;
}

void AddHandler(T_Tokenizer* tokenizer, Owned<T_TagHandler>&& handler) {
  if (!handler) throw OutOfMemoryError{};
  tokenizer->AddHandler(std::move(handler));
}

// The markup front end shared by every kind that is tokenized: the kind's row names its tokenizer
// and its tag table.
void ParseMarkup(int32_t kind, T_SymMatrix* basic, Owned<T_ByteSource>&& source, T_ParsedNames* names = nullptr) {
  const T_PageTokenizer mode = PageKindOf(kind).tokenizer;
  Owned<T_BasicMatrixBuilder> builder = MakeBuilder(basic, kind);
  Owned<T_Tokenizer> tokenizer = MakeTokenizer(mode, MakeReader(std::move(source)));
  tokenizer->SetSink(builder.get());

  AddHandler(tokenizer.get(), parser_html_ns::NewCommentHandler());
  AddHandler(tokenizer.get(), parser_html_ns::NewBangBlockHandler());
  AddHandler(tokenizer.get(), parser_html_ns::NewScriptElementHandler());
  AddHandler(tokenizer.get(), parser_html_ns::NewStyleElementHandler());
  // Content that browsers show as it stands, and the code elements of JSP pages in XML form.
  AddHandler(tokenizer.get(), parser_html_ns::NewRawTextElementHandler());
  if (mode == T_PageTokenizer::Asp) AddHandler(tokenizer.get(), parser_html_ns::NewJspCodeElementHandler());
  if (mode == T_PageTokenizer::Lasso) {
    AddHandler(tokenizer.get(), parser_html_ns::NewBracketBlockHandler());
    AddHandler(tokenizer.get(), parser_html_ns::NewServerElementHandler());
  }
  AddHandler(tokenizer.get(), parser_html_ns::NewQuestionBlockHandler());
  if (!IsWmlPageKind(kind)) AddHandler(tokenizer.get(), parser_html_ns::NewPercentBlockHandler());
  AddHandler(tokenizer.get(), parser_html_ns::NewElementHandler());

  while (tokenizer->HasMore()) tokenizer->Step();

  // The tokenizer goes first: it still points at the builder as its sink.
  tokenizer.Reset();
  if (names != nullptr) builder->NoteNames(*names);
  builder.Reset();
}

}  // namespace

void Html_ParseHtml(T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  ParseMarkup(DATABASE_HTML, basic, std::move(source));
}

void Html_ParsePhp(T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  ParseMarkup(DATABASE_PHP, basic, std::move(source));
}

void Html_ParseWml(T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  ParseMarkup(DATABASE_WAP, basic, std::move(source));
}

void Html_ParseJspAsp(T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  ParseMarkup(DATABASE_JSP, basic, std::move(source));
}

void Html_ParseLasso(T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  ParseMarkup(DATABASE_LASSO, basic, std::move(source));
}

void Html_ParseScriptFile(T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  Owned<T_BasicMatrixBuilder> builder = MakeBuilder(basic, DATABASE_JAVASCRIPT);
  Owned<T_CharInput> reader = MakeReader(std::move(source));
  // A script file is code from its first byte to its last: its tabs are its own.
  reader->SetFlags(parser_html_ns::CHAR_KEEP_TABS);
  {
    PString text = parser_html_ns::ScanScriptStrings(reader.get());
    // The line end that the source puts after the file's last byte is not the file's: kept, it
    // would be one more line at the end with every reading and writing.
    std::string body = text.text() != nullptr ? text.text() : "";
    if (!body.empty() && body.back() == '\n') body.pop_back();
    builder->PutText(body.c_str());
  }
  builder->EndScriptText();
  reader.Reset();
  builder.Reset();
}

namespace {

// The front end of the kind; the names the parse added are noted in names when it is not null. A
// number that is no kind is read as an HTML page.
void ParseKind(int32_t kind, T_SymMatrix* basic, Owned<T_ByteSource>&& source, T_ParsedNames* names) {
  if (!IsPageKind(kind)) kind = DATABASE_HTML;
  if (PageKindOf(kind).tokenizer == T_PageTokenizer::Script) {
    Html_ParseScriptFile(basic, std::move(source));
  } else {
    ParseMarkup(kind, basic, std::move(source), names);
  }
}

}  // namespace

void Html_ParsePage(int32_t kind, T_SymMatrix* basic, Owned<T_ByteSource>&& source, T_ParsedNames& names) {
  ParseKind(kind, basic, std::move(source), &names);
}

void Html_ParsePage(int32_t kind, T_SymMatrix* basic, Owned<T_ByteSource>&& source) {
  ParseKind(kind, basic, std::move(source), nullptr);
}

}  // namespace parser_sym_ns

namespace multilevel_sym_ns {

Owned<parser_html_ns::T_TagTable> TagTableForKind(int32_t kind) {
  return parser_sym_ns::IsWmlPageKind(kind) ? parser_html_ns::T_TagTable::MakeWml()
                                             : parser_html_ns::T_TagTable::MakeHtml();
}

}  // namespace multilevel_sym_ns
