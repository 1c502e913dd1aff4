// parse_page.cpp — the front end of each database kind, for tests and benchmarks.
//
// The handler order is the priority order: the tokenizer gives a construct to the first handler
// that accepts its name, so the element handler, which accepts every tag name, comes last, and
// the script, style, raw-text, JSP code and server elements come before it.
#include "support/parse_page.h"

#include <cstring>
#include <utility>

#include "base/allocator.h"
#include "base/pstring.h"
#include "block_handlers.h"
#include "char_reader.h"
#include "pattern_scanner.h"
#include "tokenizer.h"

namespace parser_html_ns {

namespace {

bool IsScriptKind(int32_t kind) {
  return kind == PAGE_PERL || kind == PAGE_JAVASCRIPT || kind == PAGE_WMLSCRIPT || kind == PAGE_JAVA;
}

Owned<T_Tokenizer> TokenizerForKind(int32_t kind, Owned<T_CharInput>&& reader) {
  switch (kind) {
    case PAGE_PHP:
      return NewPhpTokenizer(std::move(reader));
    case PAGE_JSP:
    case PAGE_ASP:
      return NewAspTokenizer(std::move(reader));
    case PAGE_LASSO:
      return NewLassoTokenizer(std::move(reader));
    default:
      return NewPlainTokenizer(std::move(reader));
  }
}

void Add(T_Tokenizer* tokenizer, Owned<T_TagHandler> handler) {
  if (!handler) throw OutOfMemoryError{};
  tokenizer->AddHandler(std::move(handler));
}

}  // namespace

void ParsePage(int32_t kind, Owned<T_ByteSource> source, T_HtmlSink* sink) {
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  if (!reader) throw OutOfMemoryError{};

  if (IsScriptKind(kind)) {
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
  if (kind == PAGE_JSP || kind == PAGE_ASP) Add(tokenizer.get(), NewJspCodeElementHandler());
  if (kind == PAGE_LASSO) {
    Add(tokenizer.get(), NewBracketBlockHandler());
    Add(tokenizer.get(), NewServerElementHandler());
  }
  Add(tokenizer.get(), NewQuestionBlockHandler());
  if (kind != PAGE_WAP) Add(tokenizer.get(), NewPercentBlockHandler());
  Add(tokenizer.get(), NewElementHandler());
  return tokenizer;
}

int32_t KindOfFile(const std::string& name) {
  static const struct {
    const char* ending;
    int32_t kind;
  } kEndings[] = {{".html", PAGE_HTML}, {".php", PAGE_PHP}, {".wml", PAGE_WAP},
                  {".jsp", PAGE_JSP},   {".lasso", PAGE_LASSO}, {".asp", PAGE_ASP}};
  for (const auto& e : kEndings) {
    const size_t n = std::strlen(e.ending);
    if (name.size() > n && name.compare(name.size() - n, n, e.ending) == 0) return e.kind;
  }
  return -1;
}

}  // namespace parser_html_ns
