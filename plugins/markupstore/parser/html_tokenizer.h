// html_tokenizer.h — the tokenizer's one implementation, shared by its files: the driver and its
// factories (tokenizer.cpp), the text states and constructs (tokenizer_states.cpp), names and
// attributes (tokenizer_attributes.cpp).
#ifndef PLUGINS_MARKUPSTORE_PARSER_HTML_TOKENIZER_H
#define PLUGINS_MARKUPSTORE_PARSER_HTML_TOKENIZER_H

#include <cstdint>
#include <string>

#include "base/charclass.h"
#include "base/plist.h"
#include "char_reader.h"
#include "small_object.h"
#include "tokenizer.h"

namespace parser_html_ns {

namespace tokenizer_internal {

inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
inline bool IsNameChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return Chr_IsAlpha(u) || Chr_IsDigit(u) || c == '-' || c == '.' || c == '_';
}

// Characters handed to the sink per text step at most.
constexpr int32_t kRunSize = 256;

}  // namespace tokenizer_internal

/// The one implementation of T_Tokenizer.
class T_HtmlTokenizer final : public T_Tokenizer {
 public:
  T_HtmlTokenizer(Owned<T_CharInput>&& input, int32_t mode);
  ~T_HtmlTokenizer() override;

  void Release() override;
  void AddHandler(Owned<T_TagHandler>&& handler) override;
  void SetListener(Owned<T_ParseListener>&& listener) override;
  void Step() override;
  bool HasMore() override { return running_; }
  T_CharInput* GetInput() override { return input_.get(); }
  void SetSink(T_HtmlSink* sink) override { sink_ = sink; }
  T_HtmlSink* GetSink() override { return sink_; }
  Owned<T_Attributes> ReadAttributes() override;
  void SetCommentHandler(bool on) override;
  void SetBangHandler(bool on) override;
  void SetRawHandler(int32_t argument, bool on) override;

 private:
  using State = void (T_HtmlTokenizer::*)();
  using HandlerList = PList<Owned<T_TagHandler>, SmallAllocatorNodes>;

  // States.
  void Start();
  void ReadText();
  void ReadLassoText();
  void CommentBody();
  void BangBody();
  void ServerTag();
  void RawStart();
  void RawBody();

  // Constructs, read within a text step.
  void ReadMarkup();
  void ReadTag(bool open, char first = 0);
  void ReadComment();
  void ReadBangBlock(bool pushed);
  void ReadServerBlock(char c);
  void ReadLassoBlock();

  // Helpers.
  bool AtInputEnd();
  void Put(char c);
  inline bool PutRun(const uint8_t* stops, char (&run)[tokenizer_internal::kRunSize]);
  inline void PushBack(char c);
  inline char Peek();
  inline bool Offer(const char* name, bool open);
  void Refused(const char* name);
  inline void RequireTagEnd(int32_t savedFlags);
  void MissingTagEnd(char c);
  bool ReadTagName(char first);
  bool ReadNameRest(std::string& name);
  bool ReadBareValue(std::string& value);
  char ReadValueReference();
  bool ReadAttributeCode(bool blankBefore, T_Attributes* list);
  void PutLassoReference(char decoded);

  // Calls on the input: the page's own reader by its type (its short calls inline), another input
  // through the interface.
  struct InputCalls {
    T_CharInput* input;
    T_CharReader* reader;
    char Get() { return reader != nullptr ? reader->Get() : input->Get(); }
    void Unget(char c) { reader != nullptr ? reader->Unget(c) : input->Unget(c); }
    bool IsEnd() { return reader != nullptr ? reader->IsEnd() : input->IsEnd(); }
    int32_t GetFlags() { return reader != nullptr ? reader->GetFlags() : input->GetFlags(); }
    void SetFlags(int32_t flags) { reader != nullptr ? reader->SetFlags(flags) : input->SetFlags(flags); }
    bool SetDecodeEntities(bool on) {
      return reader != nullptr ? reader->SetDecodeEntities(on) : input->SetDecodeEntities(on);
    }
    bool SetSkipBlanks(bool on) { return reader != nullptr ? reader->SetSkipBlanks(on) : input->SetSkipBlanks(on); }
    int32_t ReadRun(char* buffer, int32_t size, const uint8_t* stops) {
      return reader != nullptr ? reader->ReadRun(buffer, size, stops) : input->ReadRun(buffer, size, stops);
    }
  };

  // Builds the offer index from handlers_.
  void IndexHandlers();
  // The handlers (offer index bits) that may take names beginning with first.
  uint32_t OfferMask(unsigned char first);

  Owned<T_CharInput> input_;
  InputCalls in_;
  Owned<T_ParseListener> listener_;
  int32_t mode_;
  HandlerList handlers_;
  bool running_ = true;
  T_HtmlSink* sink_ = nullptr;
  State textState_;
  State state_ = &T_HtmlTokenizer::Start;
  T_TagHandler* current_ = nullptr;
  T_TagHandler* commentHandler_ = nullptr;
  T_TagHandler* bangHandler_ = nullptr;
  T_TagHandler* rawHandler_ = nullptr;
  int32_t rawArgument_ = 0;
  int32_t savedFlags_ = 0;
  char serverChar_ = 0;
  bool rawPending_ = false;
  bool inQuotes_ = false;
  // Raw mode has started (its flags are saved in savedFlags_).
  bool rawActive_ = false;
  // "<!-->", "<!--->", "<!---->": the comment ends at the '>' that follows the dashes.
  bool emptyComment_ = false;
  // Open pre and textarea elements: their line ends reach the sink as line feeds.
  int32_t keepLineEnds_ = 0;
  // The name reader took blanks behind the last tag name: the attribute reader cannot see them,
  // and server code right behind the name keeps them.
  bool blankAfterTagName_ = false;
  // The names and the value of the construct being read. They grow as far as the page needs: no
  // length makes a page unreadable. A name handed to a handler lives until the next construct.
  std::string tagName_;
  std::string attributeName_;
  std::string value_;
  std::string serverTagName_;
  // The handlers by the first character of the names they may take: bit i of offerMasks_[c]
  // stands for offerHandlers_[i], in the order they were added; a character's mask is asked for
  // at its first offer (bit kMaskKnown). Built at the first offer after a handler was added
  // (offerCount_ -1); more handlers than the masks have bits are offered every name
  // (offerCount_ kIndexedHandlers + 1).
  static constexpr int32_t kIndexedHandlers = 16;
  static constexpr uint32_t kMaskKnown = 1u << kIndexedHandlers;
  int32_t offerCount_ = -1;
  T_TagHandler* offerHandlers_[kIndexedHandlers] = {};
  uint32_t offerMasks_[256] = {};
};

// Gives a character back, except the 0 that Get returns at the end: nothing is left to re-read.
inline void T_HtmlTokenizer::PushBack(char c) {
  if (c == 0 && in_.IsEnd()) return;
  in_.Unget(c);
}

inline char T_HtmlTokenizer::Peek() {
  char c = in_.Get();
  PushBack(c);
  return c;
}

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_HTML_TOKENIZER_H
