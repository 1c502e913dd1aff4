// string_conversion.cpp — EncodeString and DecodeString over string streams.
//
// The parser's factories answer null when the small-object allocator has no room; here that is
// an out-of-memory failure like any other allocation of the store code.
#include "string_conversion.h"

#include <string>

#include "base/allocator.h"
#include "base/owned.h"
#include "byte_stream.h"
#include "char_reader.h"
#include "entity_encoder.h"

namespace parser_html_ns {

namespace {

// Room of DecodeString's work string; it grows beyond when a text needs it.
constexpr uint32_t kDecodeWorkCapacity = 16000;

template <class T>
T& Require(Owned<T>& object) {
  if (!object) Allocator::Fail();
  return *object;
}

}  // namespace

PString EncodeString(const char* s) {
  PString result;
  {
    Owned<T_ByteSink> sink = OpenStringOutput(&result);
    Require(sink);
    Owned<T_PageOutput> filter = T_EntityEncoder::Create(std::move(sink));
    Require(filter).SetEncode(true);
    filter->Write(s, 0xFFFFFFFFu);
  }  // releasing the filter hands its buffer to the sink
  return PString(result);
}

PString DecodeString(const char* s) {
  std::string work;
  work.reserve(kDecodeWorkCapacity);
  {
    Owned<T_ByteSource> source = OpenStringInput(s);
    Require(source);
    Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
    Require(reader).SetDecodeEntities(true);
    for (;;) {
      char c = reader->Get();
      if (reader->IsEnd()) break;
      work.push_back(c);
    }
  }
  return PString(work.empty() ? nullptr : work.c_str());
}

}  // namespace parser_html_ns
