// kinds_test.cpp — the built-in kinds: registration, value requests and conversions, vector ranges,
// the part mount and the anonymous and multiname iterators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/pool.h"
#include "dir.h"
#include "driver.h"
#include "error.h"
#include "kind_anonymous.h"
#include "kind_float.h"
#include "kind_int.h"
#include "kind_link.h"
#include "kind_multiname.h"
#include "kind_part.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "moruna.h"
#include "path.h"
#include "request.h"
#include "support/core_fixture.h"

using namespace database;

namespace {

constexpr int32_t kOk = 0;

// Owns a node made outside any dir.
struct node_holder {
  explicit node_holder(node_kind* n) : node(n) {}
  node_holder(const node_holder&) = delete;
  node_holder& operator=(const node_holder&) = delete;
  ~node_holder() { DeleteNode(node); }
  node_kind* operator->() const { return node; }
  node_kind* node;
};

// Sends one request straight to a node's Read or Write; the answer is 0 or the internal error.
// The type is a private-text name, so the kinds must compare it by text.
int32_t Send(node_kind* node, bool write, int32_t code, const char* type, request_args& args) {
  counted_name t(type != nullptr ? name_type::FromString(type) : nullptr);
  request_header header{code, t.get()};
  request_type request(&header, &args);
  try {
    if (write) {
      node->Write(request);
    } else {
      node->Read(request);
    }
  } catch (const error_type& e) {
    return e.number;
  }
  return kOk;
}

double FloatOf(const request_args& args) {
  request_args copy = args;
  request_header header{0, nullptr};
  return request_type(&header, &copy).Float();
}

intptr_t FloatWord(double value) {
  request_args args{};
  request_header header{0, nullptr};
  request_type(&header, &args).SetFloat(value);
  return args.b;
}

// Makes the node a row describes; kinds are chosen by a short tag so tables stay readable.
enum class make { text, empty_text, integer, real };
struct node_spec {
  make kind;
  const char* text;
  int32_t i;
  double d;
};
node_kind* MakeNode(const node_spec& s) {
  switch (s.kind) {
    case make::text:
      return string_kind::Make(s.text);
    case make::empty_text:
      return string_kind::Create();
    case make::integer:
      return int_kind::Make(s.i);
    case make::real:
      return float_kind::Make(s.d);
  }
  return nullptr;
}
node_spec Text(const char* t) { return {make::text, t, 0, 0}; }
node_spec Empty() { return {make::empty_text, nullptr, 0, 0}; }
node_spec Int(int32_t i) { return {make::integer, nullptr, i, 0}; }
node_spec Real(double d) { return {make::real, nullptr, 0, d}; }

std::string Describe(const node_spec& s) {
  switch (s.kind) {
    case make::text:
      return std::string("string '") + s.text + "'";
    case make::empty_text:
      return "empty string";
    case make::integer:
      return "int " + std::to_string(s.i);
    case make::real:
      return "float " + std::to_string(s.d);
  }
  return "?";
}

}  // namespace

class KindsTest : public CoreFixture {};

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(KindsTest, RegistersEveryKindWithItsNameAndTypeObject) {
  struct row {
    const char* name;
    type_object type;
  };
  const row rows[] = {
      {"dir", dir_type::TypeObject()},         {"int", int_kind::TypeObject()},
      {"link", link_kind::TypeObject()},       {"string", string_kind::TypeObject()},
      {"bin", bin_kind::TypeObject()},         {"intvec", intvec_kind::TypeObject()},
      {"part", part_kind::TypeObject()},       {"type", type_kind::TypeObject()},
      {"float", float_kind::TypeObject()},     {"anonymous", anonymous_kind::TypeObject()},
      {"multiname", multiname_kind::TypeObject()},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    name_type wanted(r.name);
    driver_type* d = db().drivers().Find(wanted);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TypeObject(), r.type);
    EXPECT_STREQ((*r.type)->Text(), r.name);
    EXPECT_TRUE((*r.type)->IsInterned());
  }
  ASSERT_NE(type_kind::StringName(), nullptr);
  EXPECT_STREQ(type_kind::StringName()->Text(), "string");
}

TEST_F(KindsTest, CreateGivesTheDefaultNodeOfEachKind) {
  struct row {
    const char* name;
    bool null;
    type_object type;
  };
  const row rows[] = {
      {"string", false, string_kind::TypeObject()}, {"int", false, int_kind::TypeObject()},
      {"float", false, float_kind::TypeObject()},   {"link", false, link_kind::TypeObject()},
      {"type", false, type_kind::TypeObject()},     {"bin", false, bin_kind::TypeObject()},
      {"intvec", false, intvec_kind::TypeObject()}, {"part", true, nullptr},
      {"anonymous", false, anonymous_kind::TypeObject()}, {"multiname", false, multiname_kind::TypeObject()},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    node_holder n(db().drivers().CreateNode(name_type(r.name)));
    if (r.null) {
      EXPECT_EQ(n.node, nullptr);
      continue;
    }
    ASSERT_NE(n.node, nullptr);
    EXPECT_EQ(n->Type(), r.type);
    EXPECT_EQ(n->parent, nullptr);
  }
  node_holder s(string_kind::Create());
  EXPECT_EQ(static_cast<string_kind*>(s.node)->text(), nullptr);
  node_holder i(int_kind::Create());
  EXPECT_EQ(static_cast<int_kind*>(i.node)->value(), 0);
  node_holder f(float_kind::Create());
  EXPECT_EQ(static_cast<float_kind*>(f.node)->value(), 0.0);
  node_holder flag(int_kind::MakeFlag(-5));
  EXPECT_EQ(static_cast<int_kind*>(flag.node)->value(), 1);
  node_holder noFlag(int_kind::MakeFlag(0));
  EXPECT_EQ(static_cast<int_kind*>(noFlag.node)->value(), 0);
}

// The fixed-size kinds' nodes come from and go back to node caches of their exact sizes, a string
// node's element with room to the cache of its size (node and room); every other kind's element,
// and a string node without room, goes back to the allocator. Each cache is primed with two cells first (the node made takes one), so that a
// take answers from the cache (the most recent cell put) and never from the allocator, which might
// hand back a freed element of the same size by chance.
TEST_F(KindsTest, NodesGoBackToTheCacheOfTheirSize) {
  // A text of n characters: a made string node's element is the node, the text and its terminator
  // rounded up to the room step.
  const auto text = [](size_t n) { return std::string(n, 'x'); };
  // One taker per cache: the node caches (24, 32, 56 bytes), then the room caches (64 .. 256).
  std::vector<std::function<node_kind*()>> takeFrom = {
      [] { return int_kind::Make(1); },
      [] { return intvec_kind::Make(nullptr, 0); },
      [] { return NewNode<dir_type>(); },
  };
  for (int slot = 0; slot < kRoomCacheCount; ++slot) {
    const size_t bytes = (static_cast<size_t>(slot) + 2) * kRoomElementStep;
    takeFrom.push_back([=] { return string_kind::Make(text(bytes - sizeof(string_kind) - 1).c_str()); });
  }
  const int32_t values[] = {4, 5, 6};
  const int room = kNodeCacheCount;  // the first room cache's place in takeFrom
  struct row {
    const char* name;
    std::function<node_kind*()> make;
    int cache;  ///< its place in takeFrom, or -1 for the allocator
  };
  const row rows[] = {
      {"int", [] { return int_kind::Make(7); }, 0},
      {"float", [] { return float_kind::Make(1.5); }, 0},
      {"type", [] { return type_kind::Make("kind"); }, 0},
      {"intvec", [&] { return intvec_kind::Make(values, 3); }, 1},
      {"dir", [] { return NewNode<dir_type>(); }, 2},
      {"anonymous", [] { return anonymous_kind::Create(); }, 2},
      {"bare string", [] { return string_kind::Create(); }, -1},
      {"short string", [] { return string_kind::Make("text"); }, room},
      {"string filling 64 bytes", [&] { return string_kind::Make(text(31).c_str()); }, room},
      {"string one past 64 bytes", [&] { return string_kind::Make(text(32).c_str()); }, room + 1},
      {"string filling the limit", [&] { return string_kind::Make(text(kRoomElementLimit - 33).c_str()); },
       room + kRoomCacheCount - 1},
      {"string past the limit", [&] { return string_kind::Make(text(kRoomElementLimit).c_str()); }, -1},
      {"multiname", [] { return multiname_kind::Create(); }, -1},
      {"link", [] { return Db().drivers().CreateNode(name_type("link")); }, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (const auto& take : takeFrom) {
      node_kind* first = take();
      node_kind* second = take();
      DeleteNode(first);
      DeleteNode(second);
    }
    node_kind* node = r.make();
    ASSERT_NE(node, nullptr);
    const void* at = dynamic_cast<void*>(node);
    DeleteNode(node);
    for (size_t cache = 0; cache < takeFrom.size(); ++cache) {
      node_holder taken(takeFrom[cache]());
      EXPECT_EQ(dynamic_cast<void*>(taken.node) == at, static_cast<int>(cache) == r.cache) << cache;
    }
  }
}

TEST_F(KindsTest, NodeSlotsAnswerPerKind) {
  path_type target("a/b");
  struct row {
    const char* what;
    node_kind* node;
    bool isDir, isLink, isPart, isAnonymous, isMultiName, isRoot;
  };
  node_holder str(string_kind::Make("x")), lnk(link_kind::Make(target)), bin(bin_kind::Make("ab", 2)),
      part(part_kind::Make(db(), NewNode<dir_type>())), anon(anonymous_kind::Create()),
      multi(multiname_kind::Create()), typ(type_kind::Make("t"));
  const row rows[] = {
      {"string", str.node, false, false, false, false, false, true},
      {"link", lnk.node, false, true, false, false, false, true},
      {"bin", bin.node, false, false, false, false, false, true},
      {"part", part.node, true, false, true, false, false, false},
      {"anonymous", anon.node, true, false, false, true, false, true},
      {"multiname", multi.node, true, false, false, false, true, true},
      {"type", typ.node, false, false, false, false, false, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.node->IsDir(), r.isDir);
    EXPECT_EQ(r.node->IsLink(), r.isLink);
    EXPECT_EQ(r.node->IsPart(), r.isPart);
    EXPECT_EQ(r.node->IsAnonymous(), r.isAnonymous);
    EXPECT_EQ(r.node->IsMultiName(), r.isMultiName);
    EXPECT_EQ(r.node->IsRoot(), r.isRoot);
  }
}

// ---------------------------------------------------------------------------------------------
// Scalar kinds: reads

TEST_F(KindsTest, ScalarsReadAsInt) {
  struct row {
    node_spec node;
    int32_t expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const row rows[] = {
      {Text("0x1A"), 26},          {Text("010"), 8},
      {Text(" -12abc"), -12},      {Text("abc"), 0},
      {Text(""), 0},               {Empty(), 0},
      {Text("99999999999"), INT32_MAX},
      {Int(-42), -42},             {Int(INT32_MIN), INT32_MIN},
      {Real(2.9), 2},              {Real(-2.9), -2},
      {Real(0.0), 0},              {Real(2147483647.9), INT32_MAX},
      {Real(-2147483648.9), INT32_MIN},
      {Real(2147483648.0), INT32_MIN},
      {Real(-2147483649.0), INT32_MIN},
      {Real(3e9), INT32_MIN},      {Real(1e300), INT32_MIN},
      {Real(nan), INT32_MIN},      {Real(inf), INT32_MIN},
      {Real(-inf), INT32_MIN},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(Describe(r.node));
    node_holder n(MakeNode(r.node));
    request_args args{};
    ASSERT_EQ(Send(n.node, false, kRequestValue, "int", args), kOk);
    EXPECT_EQ(static_cast<int32_t>(args.a), r.expected);
  }
}

TEST_F(KindsTest, ScalarsReadAsFloat) {
  struct row {
    node_spec node;
    double expected;
  };
  const row rows[] = {
      {Text("1.5e-2"), 0.015}, {Text("+1"), 0.0},   {Text("-2.5"), -2.5}, {Text("  \t7.25x"), 7.25},
      {Empty(), 0.0},          {Text("nope"), 0.0}, {Int(-42), -42.0},    {Int(INT32_MAX), 2147483647.0},
      {Real(1.25), 1.25},      {Real(-1e300), -1e300},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(Describe(r.node));
    node_holder n(MakeNode(r.node));
    request_args args{};
    ASSERT_EQ(Send(n.node, false, kRequestValue, "float", args), kOk);
    EXPECT_DOUBLE_EQ(FloatOf(args), r.expected);
  }
}

TEST_F(KindsTest, ScalarsReadAsStringWithoutTruncating) {
  struct row {
    node_spec node;
    intptr_t size;
    int32_t error;
    const char* expected;
  };
  const row rows[] = {
      {Text("hello"), 5, error_type::kBufferTooSmall, nullptr},
      {Text("hello"), 6, kOk, "hello"},
      {Text("hello"), 64, kOk, "hello"},
      {Empty(), 1, kOk, ""},
      {Empty(), 0, error_type::kBufferTooSmall, nullptr},
      {Text(""), 1, kOk, ""},
      {Int(-42), 3, error_type::kBufferTooSmall, nullptr},
      {Int(-42), 4, kOk, "-42"},
      {Int(INT32_MIN), 12, kOk, "-2147483648"},
      {Int(INT32_MIN), 11, error_type::kBufferTooSmall, nullptr},
      // The system's "%f" prints up to 16 fraction digits without trailing zeros.
      {Real(1.5), 4, kOk, "1.5"},
      {Real(1.5), 3, error_type::kBufferTooSmall, nullptr},
      {Real(-0.25), 6, kOk, "-0.25"},
      {Real(2.0), 2, kOk, "2"},
      {Real(1e40), 2, kOk, "0"},
      {Text("x"), -1, error_type::kBufferTooSmall, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(Describe(r.node) + " size " + std::to_string(r.size));
    node_holder n(MakeNode(r.node));
    char buffer[64];
    std::memset(buffer, 'X', sizeof buffer);
    request_args args{};
    args.a = reinterpret_cast<intptr_t>(buffer);
    args.b = r.size;
    ASSERT_EQ(Send(n.node, false, kRequestValue, "string", args), r.error);
    if (r.error == kOk) {
      EXPECT_STREQ(buffer, r.expected);
    } else {
      // A refused read leaves the caller's buffer as it was.
      for (char c : buffer) ASSERT_EQ(c, 'X');
    }
  }
}

TEST_F(KindsTest, ScalarsReadANullBufferAsTooSmall) {
  node_holder n(string_kind::Make("abc"));
  request_args args{};
  args.b = 100;
  EXPECT_EQ(Send(n.node, false, kRequestValue, "string", args), error_type::kBufferTooSmall);
}

TEST_F(KindsTest, SizeRequestPerKind) {
  path_type target("/x");
  const int32_t ints[] = {1, 2, 3};
  struct row {
    const char* what;
    node_kind* node;
    int32_t error;
    intptr_t size;
  };
  node_holder s(string_kind::Make("abc")), e(string_kind::Create()), i(int_kind::Make(123456)),
      f(float_kind::Make(1e100)), t(type_kind::Make("object.project")), te(type_kind::Create()),
      b(bin_kind::Make("12345", 5)), v(intvec_kind::Make(ints, 3)), l(link_kind::Make(target)),
      d(NewNode<dir_type>()), a(anonymous_kind::Create()), m(multiname_kind::Create()),
      p(part_kind::Make(db(), NewNode<dir_type>()));
  const row rows[] = {
      {"string", s.node, kOk, 3},
      {"empty string", e.node, kOk, 0},
      {"int", i.node, kOk, 4},
      {"float", f.node, kOk, 8},
      {"type", t.node, kOk, 14},
      {"empty type", te.node, kOk, 0},
      {"bin", b.node, kOk, 5},
      {"intvec", v.node, kOk, 3},
      {"link", l.node, error_type::kNotSupported, 0},
      {"dir", d.node, error_type::kNotSupported, 0},
      {"anonymous", a.node, error_type::kNotSupported, 0},
      {"multiname", m.node, error_type::kNotSupported, 0},
      {"part", p.node, error_type::kNotSupported, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    request_args args{};
    ASSERT_EQ(Send(r.node, false, kRequestSize, nullptr, args), r.error);
    if (r.error == kOk) {
      EXPECT_EQ(args.a, r.size);
    }
  }
}

// The refusals: kind x direction x code x type -> internal error.
TEST_F(KindsTest, RefusedRequests) {
  path_type target("a");
  const int32_t ints[] = {5};
  node_holder s(string_kind::Make("keep")), i(int_kind::Make(11)), f(float_kind::Make(2.5)),
      t(type_kind::Make("keep")), l(link_kind::Make(target)), b(bin_kind::Make("k", 1)),
      v(intvec_kind::Make(ints, 1)), d(NewNode<dir_type>()), a(anonymous_kind::Create()),
      m(multiname_kind::Create());
  struct row {
    const char* what;
    node_kind* node;
    bool write;
    int32_t code;
    const char* type;
    int32_t error;
  };
  const row rows[] = {
      {"string", s.node, false, kRequestValue, "bin", error_type::kTypeNotServed},
      {"int", i.node, false, kRequestValue, "bin", error_type::kTypeNotServed},
      {"float", f.node, false, kRequestValue, "bin", error_type::kTypeNotServed},
      {"int", i.node, false, kRequestValue, nullptr, error_type::kTypeNotServed},
      {"string", s.node, true, kRequestValue, "link", error_type::kTypeNotAccepted},
      {"int", i.node, true, kRequestValue, "link", error_type::kTypeNotAccepted},
      {"float", f.node, true, kRequestValue, "link", error_type::kTypeNotAccepted},
      {"string", s.node, true, kRequestSize, nullptr, error_type::kNotSupported},
      {"int", i.node, true, kRequestSize, nullptr, error_type::kNotSupported},
      {"float", f.node, true, kRequestSize, nullptr, error_type::kNotSupported},
      {"int", i.node, false, kRequestInsert, "int", error_type::kNotSupported},
      {"string", s.node, false, kRequestFind, "string", error_type::kNotSupported},
      {"float", f.node, true, kRequestRemove, "float", error_type::kNotSupported},
      {"int", i.node, false, 7, "int", error_type::kNotSupported},
      {"type", t.node, false, kRequestValue, "type", error_type::kTypeNotServed},
      {"type", t.node, false, kRequestValue, "int", error_type::kTypeNotServed},
      {"type", t.node, true, kRequestValue, "int", error_type::kTypeNotAccepted},
      {"type", t.node, true, kRequestValue, "type", error_type::kTypeNotAccepted},
      {"type", t.node, false, kRequestCheckout, "string", error_type::kNotSupported},
      {"type", t.node, true, kRequestSize, nullptr, error_type::kNotSupported},
      {"link", l.node, false, kRequestValue, "int", error_type::kTypeNotServed},
      {"link", l.node, true, kRequestValue, "string", error_type::kTypeNotAccepted},
      {"link", l.node, false, kRequestSize, nullptr, error_type::kNotSupported},
      {"link", l.node, true, kRequestSize, nullptr, error_type::kNotSupported},
      {"bin", b.node, false, kRequestValue, "string", error_type::kTypeNotServed},
      {"bin", b.node, true, kRequestValue, "string", error_type::kTypeNotAccepted},
      {"bin", b.node, false, kRequestCheckout, "intvec", error_type::kTypeNotServed},
      {"bin", b.node, false, kRequestFind, "string", error_type::kTypeNotServed},
      {"bin", b.node, true, kRequestInsert, "intvec", error_type::kTypeNotAccepted},
      {"bin", b.node, true, kRequestOverwrite, nullptr, error_type::kTypeNotAccepted},
      {"bin", b.node, true, kRequestRemove, "string", error_type::kTypeNotAccepted},
      {"bin", b.node, false, kRequestInsert, "bin", error_type::kNotSupported},
      {"bin", b.node, true, kRequestCheckout, "bin", error_type::kNotSupported},
      {"bin", b.node, true, kRequestFind, "bin", error_type::kNotSupported},
      {"intvec", v.node, false, kRequestValue, "intvec", error_type::kNotSupported},
      {"intvec", v.node, true, kRequestValue, "intvec", error_type::kNotSupported},
      {"intvec", v.node, false, kRequestCheckout, "bin", error_type::kTypeNotServed},
      {"intvec", v.node, true, kRequestInsert, "int", error_type::kTypeNotAccepted},
      {"intvec", v.node, true, 9, "intvec", error_type::kNotSupported},
      {"dir", d.node, false, kRequestValue, "string", error_type::kNotSupported},
      {"anonymous", a.node, false, kRequestValue, "string", error_type::kNotSupported},
      {"anonymous", a.node, true, kRequestValue, "string", error_type::kNotSupported},
      {"multiname", m.node, false, kRequestValue, "string", error_type::kNotSupported},
      {"multiname", m.node, true, kRequestValue, "string", error_type::kNotSupported},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + (r.write ? " write " : " read ") + std::to_string(r.code) + " " +
                 (r.type != nullptr ? r.type : "(none)"));
    request_args args{};
    args.a = reinterpret_cast<intptr_t>("junk");
    args.b = 5;
    EXPECT_EQ(Send(r.node, r.write, r.code, r.type, args), r.error);
  }
  // Nothing was changed by any refusal.
  EXPECT_STREQ(static_cast<string_kind*>(s.node)->text(), "keep");
  EXPECT_EQ(static_cast<int_kind*>(i.node)->value(), 11);
  EXPECT_EQ(static_cast<float_kind*>(f.node)->value(), 2.5);
  EXPECT_STREQ(static_cast<type_kind*>(t.node)->name()->Text(), "keep");
  EXPECT_EQ(static_cast<link_kind*>(l.node)->target().ToString(), "a");
  EXPECT_EQ(static_cast<bin_kind*>(b.node)->elements().count(), 1u);
  EXPECT_EQ(static_cast<intvec_kind*>(v.node)->elements().count(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Scalar kinds: writes

TEST_F(KindsTest, ScalarWritesConvert) {
  struct row {
    node_spec node;
    const char* given;
    intptr_t a;      // text pointer or int
    double d;        // float value when given is "float"
    const char* text;  // expected text (string nodes), or null
    int32_t i;       // expected int
    double f;        // expected float
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto T = [](const char* s) { return reinterpret_cast<intptr_t>(s); };
  const row rows[] = {
      {Int(5), "float", 0, 2.9, nullptr, 2, 0},
      {Int(5), "float", 0, -2.9, nullptr, -2, 0},
      {Int(5), "float", 0, nan, nullptr, INT32_MIN, 0},
      {Int(5), "float", 0, 4e9, nullptr, INT32_MIN, 0},
      {Int(5), "string", T("12"), 0, nullptr, 12, 0},
      {Int(5), "string", T("0x10"), 0, nullptr, 16, 0},
      {Int(5), "string", 0, 0, nullptr, 0, 0},
      {Int(5), "int", -7, 0, nullptr, -7, 0},
      {Real(1), "string", T("12"), 0, nullptr, 0, 12.0},
      {Real(1), "string", T("+3"), 0, nullptr, 0, 0.0},
      {Real(1), "string", 0, 0, nullptr, 0, 0.0},
      {Real(1), "int", -3, 0, nullptr, 0, -3.0},
      {Real(1), "float", 0, 6.5, nullptr, 0, 6.5},
      {Text("old"), "int", 7, 0, "7", 0, 0},
      {Text("old"), "int", INT32_MIN, 0, "-2147483648", 0, 0},
      {Text("old"), "float", 0, 2.5, "2.5", 0, 0},
      {Text("old"), "float", 0, -0.125, "-0.125", 0, 0},
      {Text("old"), "string", T("new"), 0, "new", 0, 0},
      {Text("old"), "string", T(""), 0, "", 0, 0},
      {Empty(), "string", T("x"), 0, "x", 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(Describe(r.node) + " <- " + r.given);
    node_holder n(MakeNode(r.node));
    request_args args{};
    args.a = r.a;
    if (std::strcmp(r.given, "float") == 0) args.b = FloatWord(r.d);
    ASSERT_EQ(Send(n.node, true, kRequestValue, r.given, args), kOk);
    switch (r.node.kind) {
      case make::text:
      case make::empty_text:
        EXPECT_STREQ(static_cast<string_kind*>(n.node)->text(), r.text);
        break;
      case make::integer:
        EXPECT_EQ(static_cast<int_kind*>(n.node)->value(), r.i);
        break;
      case make::real:
        EXPECT_DOUBLE_EQ(static_cast<float_kind*>(n.node)->value(), r.f);
        break;
    }
  }
}

TEST_F(KindsTest, StringWriteOfNullTextEmptiesWithoutBuffer) {
  node_holder n(string_kind::Make("abc"));
  request_args args{};
  ASSERT_EQ(Send(n.node, true, kRequestValue, "string", args), kOk);
  EXPECT_EQ(static_cast<string_kind*>(n.node)->text(), nullptr);
}

// A short text lives behind its node, a longer one in a block of its own; writes move a text
// between the two in both directions, also when the new text is the node's own text or a part of
// it. Each step checks the text, its length, the size read and a clone.
TEST_F(KindsTest, StringTextMovesBetweenTheNodesRoomAndABlock) {
  const std::string longText(300, 'L');
  // A short made text's node has room for 31 characters and a terminator behind it.
  const std::string roomy(31, 'r');
  const std::string overRoom(32, 'o');
  const std::string overRoomTail(31, 'o');
  const std::string overRoomTail2(30, 'o');
  const std::string longTail(299, 'L');
  enum class source { given, own, own_tail, null };
  struct step {
    source from;
    const char* text;  // the given text, or the expected text after an own or null write
  };
  struct row {
    const char* what;
    const char* made;  // null: Create
    std::vector<step> steps;
  };
  const row rows[] = {
      {"short, within its room, then beyond and back",
       "abc",
       {{source::given, roomy.c_str()}, {source::given, overRoom.c_str()}, {source::given, "x"},
        {source::given, ""}, {source::given, longText.c_str()}, {source::given, "back"}}},
      {"own text and its tail, in the room",
       "abcdef",
       {{source::own, "abcdef"}, {source::own_tail, "bcdef"}, {source::own_tail, "cdef"}}},
      {"own text and its tail, in a block",
       "ab",
       {{source::given, overRoom.c_str()}, {source::own, overRoom.c_str()},
        {source::own_tail, overRoomTail.c_str()}, {source::own_tail, overRoomTail2.c_str()}}},
      {"long made text stays in blocks",
       longText.c_str(),
       {{source::own_tail, longTail.c_str()}, {source::given, "s"}, {source::null, nullptr},
        {source::given, "again"}}},
      {"created without room",
       nullptr,
       {{source::given, "a"}, {source::own_tail, ""}, {source::given, overRoom.c_str()}, {source::null, nullptr}}},
      {"empty text made", "", {{source::given, roomy.c_str()}, {source::given, overRoom.c_str()}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    node_holder n(r.made != nullptr ? string_kind::Make(r.made) : string_kind::Create());
    auto* str = static_cast<string_kind*>(n.node);
    if (r.made != nullptr) {
      EXPECT_STREQ(str->text(), r.made);
      EXPECT_EQ(str->Length(), std::strlen(r.made));
    } else {
      EXPECT_EQ(str->text(), nullptr);
    }
    for (size_t i = 0; i < r.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const step& s = r.steps[i];
      // The expected text is copied first: an own write may overwrite the bytes it points at.
      const bool null = s.from == source::null;
      const std::string expected = null ? std::string() : std::string(s.text);
      request_args args{};
      switch (s.from) {
        case source::given:
          args.a = reinterpret_cast<intptr_t>(s.text);
          break;
        case source::own:
          args.a = reinterpret_cast<intptr_t>(str->text());
          break;
        case source::own_tail:
          args.a = reinterpret_cast<intptr_t>(str->text() + 1);
          break;
        case source::null:
          args.a = 0;
          break;
      }
      ASSERT_EQ(Send(n.node, true, kRequestValue, "string", args), kOk);
      if (null) {
        EXPECT_EQ(str->text(), nullptr);
        EXPECT_EQ(str->Length(), 0u);
      } else {
        ASSERT_NE(str->text(), nullptr);
        EXPECT_EQ(std::string(str->text()), expected);
        EXPECT_EQ(str->Length(), expected.size());
      }
      request_args size{};
      ASSERT_EQ(Send(n.node, false, kRequestSize, nullptr, size), kOk);
      EXPECT_EQ(size.a, static_cast<intptr_t>(expected.size()));
      node_holder copy(n->Clone());
      const char* copied = static_cast<string_kind*>(copy.node)->text();
      if (null) {
        EXPECT_EQ(copied, nullptr);
      } else {
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(std::string(copied), expected);
        EXPECT_EQ(static_cast<string_kind*>(copy.node)->Length(), expected.size());
      }
    }
  }
}

TEST_F(KindsTest, InternedAndPrivateTypeNamesCompareAlike) {
  node_holder n(int_kind::Make(9));
  request_args args{};
  request_header header{kRequestValue, *int_kind::TypeObject()};
  request_type request(&header, &args);
  n->Read(request);
  EXPECT_EQ(args.a, 9);
}

TEST_F(KindsTest, CloneCopiesTheValue) {
  path_type target("/a/b");
  const int32_t ints[] = {4, -5};
  node_holder s(string_kind::Make("text")), e(string_kind::Create()), i(int_kind::Make(-3)),
      f(float_kind::Make(0.5)), l(link_kind::Make(target)), b(bin_kind::Make("\x01\x02", 2)),
      eb(bin_kind::Create()), v(intvec_kind::Make(ints, 2)), t(type_kind::Make("object.x"));
  node_holder cs(s->Clone()), ce(e->Clone()), ci(i->Clone()), cf(f->Clone()), cl(l->Clone()), cb(b->Clone()),
      ceb(eb->Clone()), cv(v->Clone()), ct(t->Clone());
  EXPECT_STREQ(static_cast<string_kind*>(cs.node)->text(), "text");
  EXPECT_NE(static_cast<string_kind*>(cs.node)->text(), static_cast<string_kind*>(s.node)->text());
  EXPECT_EQ(static_cast<string_kind*>(ce.node)->text(), nullptr);
  EXPECT_EQ(static_cast<int_kind*>(ci.node)->value(), -3);
  EXPECT_EQ(static_cast<float_kind*>(cf.node)->value(), 0.5);
  EXPECT_EQ(static_cast<link_kind*>(cl.node)->target().ToString(), "/a/b");
  const auto& bytes = static_cast<bin_kind*>(cb.node)->elements();
  ASSERT_EQ(bytes.count(), 2u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(static_cast<bin_kind*>(ceb.node)->elements().data(), nullptr);
  const auto& v2 = static_cast<intvec_kind*>(cv.node)->elements();
  ASSERT_EQ(v2.count(), 2u);
  EXPECT_EQ(v2[1], -5);
  EXPECT_EQ(static_cast<type_kind*>(ct.node)->name(), static_cast<type_kind*>(t.node)->name());
  EXPECT_EQ(cs->parent, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Type kind

TEST_F(KindsTest, TypeNodeReadsAndWritesItsNameAsText) {
  node_holder t(type_kind::Create());
  char buffer[32];
  request_args args{};
  args.a = reinterpret_cast<intptr_t>(buffer);
  args.b = 1;
  ASSERT_EQ(Send(t.node, false, kRequestValue, "string", args), kOk);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(static_cast<type_kind*>(t.node)->name()->IsInterned());

  request_args w{};
  w.a = reinterpret_cast<intptr_t>("object.project");
  ASSERT_EQ(Send(t.node, true, kRequestValue, "string", w), kOk);
  const name_type* name = static_cast<type_kind*>(t.node)->name();
  EXPECT_TRUE(name->IsInterned());
  EXPECT_EQ(name->entry(), db().names().Find("object.project"));

  args.b = 14;
  EXPECT_EQ(Send(t.node, false, kRequestValue, "string", args), error_type::kBufferTooSmall);
  args.b = 15;
  ASSERT_EQ(Send(t.node, false, kRequestValue, "string", args), kOk);
  EXPECT_STREQ(buffer, "object.project");

  // A null text is the empty name, and texts with '$' or '|' are interned all the same.
  request_args nul{};
  ASSERT_EQ(Send(t.node, true, kRequestValue, "string", nul), kOk);
  EXPECT_STREQ(static_cast<type_kind*>(t.node)->name()->Text(), "");
  request_args special{};
  special.a = reinterpret_cast<intptr_t>("a$b|c");
  ASSERT_EQ(Send(t.node, true, kRequestValue, "string", special), kOk);
  EXPECT_TRUE(static_cast<type_kind*>(t.node)->name()->IsInterned());
}

TEST_F(KindsTest, TypeNodeCloneKeepsItsNameWhenTheOriginalIsWritten) {
  node_holder t(type_kind::Make("first"));
  node_holder clone(t->Clone());
  request_args w{};
  w.a = reinterpret_cast<intptr_t>("second");
  ASSERT_EQ(Send(clone.node, true, kRequestValue, "string", w), kOk);
  EXPECT_STREQ(static_cast<type_kind*>(t.node)->name()->Text(), "first");
  EXPECT_STREQ(static_cast<type_kind*>(clone.node)->name()->Text(), "second");
}

TEST_F(KindsTest, TypeNodesFromOneBufferKeepTheTextTheyWereMadeFrom) {
  // A store makes its type nodes from one buffer it rewrites: more texts than any table of
  // remembered names holds, each made again after others, nodes let go in between.
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("tag" + std::to_string(i * 7919 % 3001));
  texts.push_back("");
  char buffer[32];
  auto make = [&](const std::string& text) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<type_kind*>(type_kind::Make(buffer));
  };
  std::vector<node_kind*> first, second;
  for (const std::string& text : texts) first.push_back(make(text));
  for (size_t i = 0; i < texts.size(); i += 2) DeleteNode(first[i]);
  for (size_t i = texts.size(); i-- > 0;) second.push_back(make(texts[i]));
  std::reverse(second.begin(), second.end());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const name_type* name = static_cast<type_kind*>(second[i])->name();
    EXPECT_STREQ(name->Text(), texts[i].c_str());
    EXPECT_TRUE(name->IsInterned());
    if (i % 2 == 1) {
      EXPECT_STREQ(static_cast<type_kind*>(first[i])->name()->Text(), texts[i].c_str());
    }
  }
  // Two nodes made in a row from one text share its name; a null text is the empty name.
  node_holder a(make("td")), b(make("td")), empty(type_kind::Make(nullptr));
  EXPECT_EQ(static_cast<type_kind*>(a.node)->name(), static_cast<type_kind*>(b.node)->name());
  EXPECT_STREQ(static_cast<type_kind*>(empty.node)->name()->Text(), "");
  EXPECT_EQ(static_cast<type_kind*>(empty.node)->name()->entry(), db().names().Find(""));
  for (size_t i = 1; i < texts.size(); i += 2) DeleteNode(first[i]);
  for (node_kind* n : second) DeleteNode(n);
}

TEST_F(KindsTest, TypeNodesOfTextsThatMeetInOneSlotDifferByEveryByteAndByLength) {
  // Texts that Make looks up in the same shared slot, one after the other through one buffer:
  // pairs of one length that differ in a single byte (every place, every length up to 24), and
  // pairs where one text is the other with a byte more. Each node must read its own text.
  char buffer[64];
  auto make = [&](const std::string& text) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return node_holder(type_kind::Make(buffer));
  };
  auto text_of = [](const node_holder& h) { return std::string(static_cast<type_kind*>(h.node)->name()->Text()); };
  auto base_text = [](size_t n, uint32_t seed) {
    std::string text(n, 'a');
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t k = 0; k < n; ++k) {
      state = state * 1103515245u + 12345u;
      text[k] = static_cast<char>(33 + (state >> 16) % 94);
    }
    return text;
  };
  auto check_pair = [&](const std::string& a, const std::string& b) {
    SCOPED_TRACE(a + " / " + b);
    node_holder first(make(a));
    node_holder second(make(b));
    node_holder again(make(a));
    EXPECT_EQ(text_of(first), a);
    EXPECT_EQ(text_of(second), b);
    EXPECT_EQ(text_of(again), a);
    EXPECT_EQ(static_cast<type_kind*>(second.node)->Length(), b.size());
  };
  for (size_t n = 1; n <= 24; ++n) {
    for (size_t at = 0; at < n; ++at) {
      // Over ever new base texts, byte `at` takes every other value until one lands in the
      // base's slot.
      std::string a, b;
      for (uint32_t seed = 0; seed < 4096 && b.empty(); ++seed) {
        a = base_text(n, seed);
        const uint32_t slot = type_kind::SharedSlotOf(a.c_str());
        for (int value = 1; value < 256 && b.empty(); ++value) {
          std::string other = a;
          other[at] = static_cast<char>(value);
          if (other != a && type_kind::SharedSlotOf(other.c_str()) == slot) b = other;
        }
      }
      ASSERT_FALSE(b.empty()) << n << " " << at;
      check_pair(a, b);
    }
  }
  // One text the other with a byte more, both ways round.
  for (size_t n = 1; n <= 24; ++n) {
    std::string shorter, longer;
    for (uint32_t seed = 0; seed < 4096 && longer.empty(); ++seed) {
      shorter = base_text(n, seed);
      const uint32_t slot = type_kind::SharedSlotOf(shorter.c_str());
      for (int value = 1; value < 256 && longer.empty(); ++value) {
        const std::string other = shorter + static_cast<char>(value);
        if (type_kind::SharedSlotOf(other.c_str()) == slot) longer = other;
      }
    }
    ASSERT_FALSE(longer.empty()) << n;
    check_pair(shorter, longer);
    check_pair(longer, shorter);
  }
}

TEST_F(KindsTest, TypeNodesMadeAfterADatabaseRebuildHoldNamesOfTheNewTable) {
  // The database goes and a new one comes: what the first kept for its type nodes must not
  // answer for the second's, whose name table and name blocks are new.
  const char* const texts[] = {"object.before", "td", "a", ""};
  for (const char* text : texts) DeleteNode(type_kind::Make(text));
  Moruna_Cleanup();
  ASSERT_EQ(Moruna_Init(), 1);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    node_holder after(type_kind::Make(text));
    const name_type* name = static_cast<type_kind*>(after.node)->name();
    EXPECT_STREQ(name->Text(), text);
    EXPECT_EQ(name->entry(), db().names().Find(text));
  }
}

// ---------------------------------------------------------------------------------------------
// Link kind (its own requests; following links is in the request tests)

TEST_F(KindsTest, LinkReadsItsPathAsTextAndPathObject) {
  struct row {
    const char* path;
    const char* text;
  };
  const row rows[] = {{"a/b", "a/b"}, {"/a/b", "/a/b"}, {"/", "/"}, {"", ""}, {"a//b\\c/", "a/b/c"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    path_type p(r.path);
    node_holder l(link_kind::Make(p));
    const size_t length = std::strlen(r.text);
    char buffer[32];
    std::memset(buffer, 'X', sizeof buffer);
    request_args args{};
    args.a = reinterpret_cast<intptr_t>(buffer);
    args.b = static_cast<intptr_t>(length);
    EXPECT_EQ(Send(l.node, false, kRequestValue, "string", args), error_type::kBufferTooSmall);
    EXPECT_EQ(buffer[0], 'X');
    args.b = static_cast<intptr_t>(length + 1);
    ASSERT_EQ(Send(l.node, false, kRequestValue, "string", args), kOk);
    EXPECT_STREQ(buffer, r.text);

    path_type out("old/stuff");
    request_args pa{};
    pa.a = reinterpret_cast<intptr_t>(&out);
    ASSERT_EQ(Send(l.node, false, kRequestValue, "link", pa), kOk);
    EXPECT_TRUE(out.IsEqual(p));
  }
}

TEST_F(KindsTest, LinkWriteReplacesThePath) {
  path_type first("a"), second("/b/c");
  node_holder l(link_kind::Make(first));
  request_args args{};
  args.a = reinterpret_cast<intptr_t>(&second);
  ASSERT_EQ(Send(l.node, true, kRequestValue, "link", args), kOk);
  EXPECT_EQ(static_cast<link_kind*>(l.node)->target().ToString(), "/b/c");
}

// ---------------------------------------------------------------------------------------------
// Vector kinds

namespace {

enum class op { insert, overwrite, remove, checkout, resize };

struct range_row {
  const char* what;
  std::vector<int32_t> initial;
  op operation;
  int32_t offset;  // the size for resize
  int32_t count;
  std::vector<int32_t> data;  // empty: a null data pointer
  int32_t error;
  std::vector<int32_t> expected;  // the vector after, or the checked-out elements
};

const range_row kRangeRows[] = {
    {"checkout at the end position", {1, 2, 3}, op::checkout, -1, 1, {}, error_type::kRangeOutside, {}},
    {"checkout of the last", {1, 2, 3}, op::checkout, -2, 1, {}, 0, {3}},
    {"checkout of all", {1, 2, 3}, op::checkout, 0, -1, {}, 0, {1, 2, 3}},
    {"checkout past the end", {1, 2, 3}, op::checkout, 2, 2, {}, error_type::kRangeOutside, {}},
    {"checkout of none anywhere", {1, 2, 3}, op::checkout, 99, 0, {}, 0, {}},
    {"checkout negative count too far", {1, 2, 3}, op::checkout, 1, -5, {}, error_type::kRangeOutside, {}},
    {"checkout offset before the start", {1, 2, 3}, op::checkout, -5, 1, {}, error_type::kRangeOutside, {}},
    {"insert at -1 appends", {1, 2, 3}, op::insert, -1, 1, {9}, 0, {1, 2, 3, 9}},
    {"insert zeros", {1, 2, 3}, op::insert, 0, 2, {}, 0, {0, 0, 1, 2, 3}},
    {"insert in the middle", {1, 2, 3}, op::insert, 1, 2, {7, 8}, 0, {1, 7, 8, 2, 3}},
    {"insert at the end", {1, 2, 3}, op::insert, 3, 1, {9}, 0, {1, 2, 3, 9}},
    {"insert past the end", {1, 2, 3}, op::insert, 4, 1, {9}, error_type::kRangeOutside, {1, 2, 3}},
    {"insert into empty", {}, op::insert, 0, 2, {5, 6}, 0, {5, 6}},
    {"insert count 0", {1, 2, 3}, op::insert, 50, 0, {9}, 0, {1, 2, 3}},
    {"overwrite extends", {1, 2, 3}, op::overwrite, 2, 4, {7, 8, 9, 10}, 0, {1, 2, 7, 8, 9, 10}},
    {"overwrite inside", {1, 2, 3}, op::overwrite, 1, 1, {}, 0, {1, 0, 3}},
    {"overwrite at the end", {1, 2, 3}, op::overwrite, -1, 2, {4, 5}, 0, {1, 2, 3, 4, 5}},
    {"overwrite past the end", {1, 2, 3}, op::overwrite, 4, 1, {9}, error_type::kRangeOutside, {1, 2, 3}},
    {"overwrite empty", {}, op::overwrite, 0, 2, {}, 0, {0, 0}},
    {"remove to the end", {1, 2, 3, 4, 5}, op::remove, 1, -1, {}, 0, {1}},
    {"remove all", {1, 2, 3}, op::remove, 0, 3, {}, 0, {}},
    {"remove at the end position", {1, 2, 3}, op::remove, -1, 1, {}, error_type::kRangeOutside, {1, 2, 3}},
    {"remove the last", {1, 2, 3}, op::remove, -2, 1, {}, 0, {1, 2}},
    {"remove count reaching 0", {1, 2, 3}, op::remove, 0, -4, {}, 0, {1, 2, 3}},
    {"remove past the end", {1, 2, 3}, op::remove, 1, 3, {}, error_type::kRangeOutside, {1, 2, 3}},
    {"resize grows with zeros", {1, 2}, op::resize, 5, 0, {}, 0, {1, 2, 0, 0, 0}},
    {"resize shrinks", {1, 2, 3}, op::resize, 1, 0, {}, 0, {1}},
    {"resize to 0", {1, 2}, op::resize, 0, 0, {}, 0, {}},
    {"resize to the limit", {}, op::resize, 4194304, 0, {}, 0, {}},
    {"resize past the limit", {1, 2}, op::resize, 4194305, 0, {}, error_type::kRangeOutside, {1, 2}},
    {"resize below 0", {1, 2}, op::resize, -1, 0, {}, error_type::kRangeOutside, {1, 2}},
};

// Runs one range row on a vector of T (values fit a byte) and checks the answer and the vector.
template <class Kind, class T>
void CheckRangeRow(const range_row& r, const char* typeName) {
  std::vector<T> initial(r.initial.begin(), r.initial.end());
  node_holder n(Kind::Make(initial.data(), static_cast<uint32_t>(initial.size())));
  std::vector<T> data(r.data.begin(), r.data.end());
  std::vector<T> out(16, T{111});
  request_args args{};
  args.a = r.offset;
  args.b = data.empty() ? 0 : reinterpret_cast<intptr_t>(data.data());
  args.c = r.count;
  int32_t error = 0;
  switch (r.operation) {
    case op::insert:
      error = Send(n.node, true, kRequestInsert, typeName, args);
      break;
    case op::overwrite:
      error = Send(n.node, true, kRequestOverwrite, typeName, args);
      break;
    case op::remove:
      error = Send(n.node, true, kRequestRemove, typeName, args);
      break;
    case op::checkout:
      args.b = reinterpret_cast<intptr_t>(out.data());
      error = Send(n.node, false, kRequestCheckout, typeName, args);
      break;
    case op::resize:
      // The resize does not look at the type.
      error = Send(n.node, true, kRequestSize, "whatever", args);
      break;
  }
  ASSERT_EQ(error, r.error);
  const auto& v = static_cast<Kind*>(n.node)->elements();
  if (r.operation == op::checkout) {
    for (size_t i = 0; i < r.expected.size(); ++i) EXPECT_EQ(out[i], static_cast<T>(r.expected[i])) << i;
    EXPECT_EQ(out[r.expected.size()], T{111}) << "nothing written behind the range";
    EXPECT_EQ(v.count(), initial.size());
    return;
  }
  if (r.operation == op::resize && r.offset == 4194304) {
    EXPECT_EQ(v.count(), 4194304u);
    return;
  }
  ASSERT_EQ(v.count(), r.expected.size());
  for (size_t i = 0; i < r.expected.size(); ++i) EXPECT_EQ(v[static_cast<uint32_t>(i)], static_cast<T>(r.expected[i])) << i;
  // An empty vector keeps no storage.
  if (r.expected.empty()) {
    EXPECT_EQ(v.data(), nullptr);
  }
}

}  // namespace

TEST_F(KindsTest, VectorRangesOnIntvec) {
  for (const range_row& r : kRangeRows) {
    SCOPED_TRACE(r.what);
    CheckRangeRow<intvec_kind, int32_t>(r, "intvec");
  }
}

TEST_F(KindsTest, VectorRangesOnBin) {
  for (const range_row& r : kRangeRows) {
    SCOPED_TRACE(r.what);
    CheckRangeRow<bin_kind, uint8_t>(r, "bin");
  }
}

// Vectors keep room to spare so that appends are cheap; a long run of mixed edits must still give
// exactly the elements a plain model holds, and the room must shrink again when elements go.
TEST_F(KindsTest, IntvecWithSpareRoomFollowsAModelThroughMixedEdits) {
  node_holder n(intvec_kind::Make(nullptr, 0));
  std::vector<int32_t> model;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    request_args args{};
    std::vector<int32_t> data(1 + next(6));
    for (int32_t& v : data) v = static_cast<int32_t>(next(1000));
    const uint32_t size = static_cast<uint32_t>(model.size());
    // Appends dominate, as when a page is built; every other edit comes in between.
    switch (step < 2000 ? (next(4) == 0 ? next(4) : 0u) : next(4)) {
      case 0: {
        const uint32_t at = next(4) == 0 ? next(size + 1) : size;
        args.a = at;
        args.b = reinterpret_cast<intptr_t>(data.data());
        args.c = static_cast<intptr_t>(data.size());
        ASSERT_EQ(Send(n.node, true, kRequestInsert, "intvec", args), kOk);
        model.insert(model.begin() + at, data.begin(), data.end());
        break;
      }
      case 1: {
        const uint32_t at = next(size + 1);
        args.a = at;
        args.b = reinterpret_cast<intptr_t>(data.data());
        args.c = static_cast<intptr_t>(data.size());
        ASSERT_EQ(Send(n.node, true, kRequestOverwrite, "intvec", args), kOk);
        if (model.size() < at + data.size()) model.resize(at + data.size());
        std::copy(data.begin(), data.end(), model.begin() + at);
        break;
      }
      case 2: {
        if (size == 0) break;
        const uint32_t at = next(size);
        const uint32_t count = 1 + next(std::min<uint32_t>(size - at, 40));
        args.a = at;
        args.c = count;
        ASSERT_EQ(Send(n.node, true, kRequestRemove, "intvec", args), kOk);
        model.erase(model.begin() + at, model.begin() + at + count);
        break;
      }
      default: {
        const uint32_t to = next(size + 8);
        args.a = to;
        ASSERT_EQ(Send(n.node, true, kRequestSize, "intvec", args), kOk);
        model.resize(to);
        break;
      }
    }
    const auto& v = static_cast<intvec_kind*>(n.node)->elements();
    ASSERT_EQ(v.count(), model.size());
    for (uint32_t i = 0; i < v.count(); ++i) ASSERT_EQ(v[i], model[i]) << i;
    EXPECT_LE(v.capacity(), 4u * v.count() + 8u) << "room left behind after elements went";
    if (model.empty()) {
      EXPECT_EQ(v.data(), nullptr);
    }
  }
}

// Inserting or overwriting from the vector's own elements reads them before anything moves.
TEST_F(KindsTest, ElementArrayCopiesFromItsOwnElements) {
  for (bool grow : {false, true}) {
    SCOPED_TRACE(grow ? "with growth" : "within the room");
    element_array<int32_t> a;
    const int32_t start[] = {1, 2, 3, 4, 5, 6};
    a.Insert(0, start, 6);
    if (!grow) {
      // Room for sixteen, six in use: the inserts below need no new block.
      a.Insert(6, nullptr, 10);
      a.Erase(6, 10);
    }
    ASSERT_EQ(a.count(), 6u);
    a.Insert(1, a.data() + 3, 3);  // 1 4 5 6 2 3 4 5 6
    const int32_t afterInsert[] = {1, 4, 5, 6, 2, 3, 4, 5, 6};
    ASSERT_EQ(a.count(), 9u);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(a[i], afterInsert[i]) << i;
    const int32_t zero = 0;
    a.Overwrite(7, a.data(), &zero, 4);  // 1 4 5 6 2 3 4 1 4 5 6
    const int32_t afterOverwrite[] = {1, 4, 5, 6, 2, 3, 4, 1, 4, 5, 6};
    ASSERT_EQ(a.count(), 11u);
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(a[i], afterOverwrite[i]) << i;
  }
}

TEST_F(KindsTest, BinWholeValueNeverTruncates) {
  node_holder b(bin_kind::Make("\x01\x02\x03\x04\x05", 5));
  uint8_t buffer[8];
  std::memset(buffer, 0xEE, sizeof buffer);
  request_args args{};
  args.a = reinterpret_cast<intptr_t>(buffer);
  args.b = 4;
  EXPECT_EQ(Send(b.node, false, kRequestValue, "bin", args), error_type::kBufferTooSmall);
  EXPECT_EQ(buffer[0], 0xEE);
  args.b = 8;
  ASSERT_EQ(Send(b.node, false, kRequestValue, "bin", args), kOk);
  const uint8_t expected[8] = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(buffer, expected, 8), 0);
}

TEST_F(KindsTest, BinWholeWriteReplacesTheBytes) {
  struct row {
    const char* what;
    const char* data;
    intptr_t length;
    int32_t error;
    std::vector<uint8_t> expected;
  };
  const row rows[] = {
      {"copy", "xyz", 3, kOk, {'x', 'y', 'z'}},
      {"zeros", nullptr, 2, kOk, {0, 0}},
      {"empty", "ignored", 0, kOk, {}},
      {"negative length", "abc", -1, error_type::kRangeOutside, {'o', 'l', 'd'}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    node_holder b(bin_kind::Make("old", 3));
    request_args args{};
    args.a = reinterpret_cast<intptr_t>(r.data);
    args.b = r.length;
    ASSERT_EQ(Send(b.node, true, kRequestValue, "bin", args), r.error);
    const auto& v = static_cast<bin_kind*>(b.node)->elements();
    ASSERT_EQ(v.count(), r.expected.size());
    for (uint32_t i = 0; i < v.count(); ++i) EXPECT_EQ(v[i], r.expected[i]);
    if (r.expected.empty()) {
    EXPECT_EQ(v.data(), nullptr);
  }
  }
}

namespace {

struct find_row {
  const char* what;
  std::vector<int32_t> vector;
  std::vector<int32_t> pattern;
  int32_t start, positions, step;
  int32_t error;
  intptr_t found;
};

const find_row kFindRows[] = {
    {"first match", {0x41, 0x42, 0x41}, {0x41}, 0, -1, 1, 0, 0},
    {"from start 1", {0x41, 0x42, 0x41}, {0x41}, 1, -1, 1, 0, 2},
    {"step 2 from 1", {0x41, 0x42, 0x41}, {0x41}, 1, -1, 2, 0, -1},
    {"step 2 from 0", {0x41, 0x42, 0x41}, {0x41}, 0, 2, 2, 0, 0},
    {"two-element pattern", {0, 1, 2, 3}, {2, 3}, 0, -1, 1, 0, 2},
    {"candidate past the end", {0, 1, 2, 3}, {3, 4}, 0, 4, 1, 0, -1},
    {"limited positions", {0, 1, 2, 3}, {2, 3}, 0, 2, 1, 0, -1},
    {"no match", {5, 6, 7}, {8}, 0, -1, 1, 0, -1},
    {"step 0", {1, 2}, {1}, 0, -1, 0, error_type::kRangeOutside, -1},
    {"negative step", {1, 2}, {1}, 0, -1, -1, error_type::kRangeOutside, -1},
    {"pattern length 0", {1, 2}, {}, 0, -1, 1, error_type::kRangeOutside, -1},
    {"negative start", {1, 2}, {1}, -1, 1, 1, error_type::kRangeOutside, -1},
    {"too many positions", {1, 2}, {1}, 0, 4, 1, error_type::kRangeOutside, -1},
    {"empty vector", {}, {1}, 0, -1, 1, 0, -1},
};

template <class Kind, class T>
void CheckFindRow(const find_row& r, const char* typeName) {
  std::vector<T> v(r.vector.begin(), r.vector.end());
  std::vector<T> pattern(r.pattern.begin(), r.pattern.end());
  T dummy{};
  node_holder n(Kind::Make(v.data(), static_cast<uint32_t>(v.size())));
  request_args args{};
  args.a = r.start;
  args.b = reinterpret_cast<intptr_t>(pattern.empty() ? &dummy : pattern.data());
  args.c = static_cast<intptr_t>(pattern.size());
  args.d = r.positions;
  args.e = r.step;
  args.f = 12345;  // the kind itself sets -1 first
  EXPECT_EQ(Send(n.node, false, kRequestFind, typeName, args), r.error);
  EXPECT_EQ(args.f, r.found);
}

}  // namespace

TEST_F(KindsTest, VectorFind) {
  for (const find_row& r : kFindRows) {
    SCOPED_TRACE(r.what);
    CheckFindRow<bin_kind, uint8_t>(r, "bin");
    CheckFindRow<intvec_kind, int32_t>(r, "intvec");
  }
}

TEST_F(KindsTest, IntvecFindComparesWholeIntegers) {
  const int32_t ints[] = {0x01000002, 2, -1};
  const int32_t pattern[] = {-1};
  node_holder n(intvec_kind::Make(ints, 3));
  request_args args{};
  args.b = reinterpret_cast<intptr_t>(pattern);
  args.c = 1;
  args.d = -1;
  args.e = 1;
  ASSERT_EQ(Send(n.node, false, kRequestFind, "intvec", args), kOk);
  EXPECT_EQ(args.f, 2);
}

// ---------------------------------------------------------------------------------------------
// Part kind

TEST_F(KindsTest, PartMountsItsRoot) {
  iterator_holder top(db().root()->AllocIterator(nullptr));
  auto* inner = NewNode<dir_type>();
  {
    iterator_holder fill(inner->AllocIterator(nullptr));
    counted_name a(name_type::FromString("a")), b(name_type::FromString("b"));
    fill->Insert(a.get(), int_kind::Make(1), false);
    fill->Insert(b.get(), string_kind::Make("x"), false);
  }
  part_kind* part = part_kind::Make(db(), inner);
  EXPECT_EQ(inner->parent, part);
  EXPECT_EQ(part->Clone(), nullptr);
  EXPECT_EQ(part->Type(), part_kind::TypeObject());
  counted_name mount(name_type::FromString("mount"));
  top->Insert(mount.get(), part, false);

  // Iterating into the part lists the members of its root.
  iterator_holder inside(top->Enter());
  ASSERT_NE(inside.get(), nullptr);
  std::string names;
  for (bool more = inside->Begin(); more; more = inside->Next()) names += inside->Name()->Text();
  EXPECT_EQ(names, "ab");

  // The parent of a member of the mounted root is the part's member entry.
  ASSERT_TRUE(inside->Begin());
  ASSERT_TRUE(inside->HasParent());
  iterator_holder up(inside->Parent());
  ASSERT_TRUE(up->IsValid());
  EXPECT_STREQ(up->Name()->Text(), "mount");

  // Value requests go to the root: a dir refuses them.
  request_args args{};
  EXPECT_EQ(Send(part, false, kRequestValue, "string", args), error_type::kNotSupported);
  EXPECT_EQ(Send(part, true, kRequestValue, "string", args), error_type::kNotSupported);
  top->Remove(true, false);
}

// ---------------------------------------------------------------------------------------------
// Anonymous kind

class AnonymousTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    node_ = static_cast<anonymous_kind*>(anonymous_kind::Create());
    it_.reset(node_->AllocIterator(nullptr));
  }
  void TearDown() override {
    it_.reset(nullptr);
    DeleteNode(node_);
    CoreFixture::TearDown();
  }
  void Add(const char* name, const char* value) {
    counted_name n(name_type::FromString(name));
    it_->Insert(n.get(), string_kind::Make(value), false);
  }
  // The value of the member Find lands on, or "" at the end.
  std::string FindValue(const char* text) {
    counted_name n(name_type::FromString(text));
    bool found = it_->Find(n.get());
    EXPECT_EQ(found, it_->IsValid());
    if (!found) return "";
    return static_cast<string_kind*>(static_cast<tree_itr*>(it_.get())->Member().node)->text();
  }
  std::string Names() {
    std::string s;
    iterator_holder walk(it_->Clone());
    for (bool more = walk->Begin(); more; more = walk->Next()) s += std::string(walk->Name()->Text()) + ",";
    return s;
  }

  anonymous_kind* node_ = nullptr;
  iterator_holder it_;
};

TEST_F(AnonymousTest, EmptyNodeFindsNothing) {
  for (const char* text : {"#<", ".", ">#", "0", "-0", "x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FindValue(text), "");
  }
}

TEST_F(AnonymousTest, FindAddressesMembersByPosition) {
  Add("ignored", "first");
  Add("ignored", "middle");
  Add("ignored", "last");
  struct row {
    const char* text;
    const char* member;  // "" for none
  };
  const row rows[] = {
      {"0", "first"}, {"#<", "first"}, {"1", "middle"}, {"2", "last"},   {".", "last"},
      {">#", "last"}, {"-1", "middle"}, {"-0", "last"}, {"-", "last"},   {"-2", "first"},
      {"-7", "first"}, {"3", ""},      {"x", ""},       {"", ""},        {"01", "middle"},
      {"0x2", "last"}, {"#", ""},      {"..", ""},      {"1abc", "middle"}, {"99999999999", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(FindValue(r.text), r.member);
  }
}

TEST_F(AnonymousTest, NamesArePositions) {
  Add("a", "first");
  Add("a", "second");
  Add("z", "third");
  EXPECT_EQ(Names(), "0,1,2,");
  // Each reported name finds its member again.
  iterator_holder walk(it_->Clone());
  for (bool more = walk->Begin(); more; more = walk->Next()) {
    std::string name = walk->Name()->Text();
    EXPECT_EQ(FindValue(name.c_str()),
              static_cast<string_kind*>(static_cast<tree_itr*>(walk.get())->Member().node)->text());
  }
  // After removing the first member the former "1" reports "0".
  ASSERT_TRUE(it_->Begin());
  it_->Remove(false, false);
  EXPECT_EQ(Names(), "0,1,");
  EXPECT_EQ(FindValue("0"), "second");
  it_->MoveTo(0, false);
  EXPECT_STREQ(it_->Name()->Text(), "0");
}

TEST_F(AnonymousTest, InsertAlwaysAppendsAndRenameIsRefused) {
  Add("0", "one");
  Add("0", "two");
  EXPECT_EQ(it_->Count(), 2);
  EXPECT_EQ(it_->Index(), 1);
  EXPECT_EQ(FindValue("."), "two");
  EXPECT_EQ(static_cast<tree_itr*>(it_.get())->Member().name.Text()[0], '\0');
  EXPECT_EQ(static_cast<tree_itr*>(it_.get())->Member().node->parent, node_);
  counted_name n(name_type::FromString("new"));
  EXPECT_FALSE(it_->CanRename(n.get()));
  try {
    it_->Rename(n.get());
    ADD_FAILURE() << "rename succeeded";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kNameExists);
  }
  ASSERT_TRUE(it_->Begin());
  EXPECT_FALSE(it_->Match("*"));
  EXPECT_FALSE(it_->IsValid());
}

TEST_F(AnonymousTest, CloneGivesAnEmptyNodeAndIteratorClonesKeepTheirPlace) {
  Add("", "one");
  Add("", "two");
  node_holder clone(node_->Clone());
  EXPECT_TRUE(clone->IsAnonymous());
  iterator_holder cit(clone->AllocIterator(nullptr));
  EXPECT_TRUE(cit->IsEmpty());

  ASSERT_TRUE(it_->Begin());
  iterator_holder copy(it_->Clone());
  EXPECT_TRUE(copy->IsEqual(it_.get()));
  EXPECT_TRUE(copy->IsAnonymous() == false);  // it designates a string member
  ASSERT_TRUE(it_->Next());
  // Name holders are per iterator.
  const name_type* a = copy->Name();
  const name_type* b = it_->Name();
  EXPECT_STREQ(a->Text(), "0");
  EXPECT_STREQ(b->Text(), "1");
}

TEST_F(AnonymousTest, InsertRaisesANewChangeUnlessSuppressed) {
  struct counter : watch_subscriber {
    int32_t Deliver(change_record& record) override {
      flags = *record.flags;
      ++count;
      return 1;
    }
    void NodeGone(watcher_record*) override {}
    int count = 0;
    uint8_t flags = 0;
  } seen;
  watcher_record* rec = it_->WatchDir(&seen);
  counted_name n(name_type::FromString("x"));
  it_->Insert(n.get(), int_kind::Make(1), true);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.flags, kChangeNew);
  it_->Suppress(false);
  it_->Insert(n.get(), int_kind::Make(2), true);
  EXPECT_EQ(seen.count, 1);
  it_->Suppress(true);
  it_->Insert(n.get(), int_kind::Make(3), false);
  EXPECT_EQ(seen.count, 1);
  watcher_record::Destroy(rec);
}

// ---------------------------------------------------------------------------------------------
// Multiname kind

TEST_F(KindsTest, MultinameFindWalksMembersOfOneName) {
  node_holder m(multiname_kind::Create());
  iterator_holder it(m->AllocIterator(nullptr));
  const char* names[] = {"a", "b", "a", "c", "a"};
  for (int i = 0; i < 5; ++i) {
    counted_name n(name_type::FromString(names[i]));
    it->Insert(n.get(), int_kind::Make(i), false);
    EXPECT_EQ(it->Index(), i);
  }
  EXPECT_EQ(it->Count(), 5);
  iterator_holder fresh(m->AllocIterator(nullptr));
  counted_name a(name_type::FromString("a"));
  std::vector<int32_t> visited;
  while (fresh->Find(a.get())) visited.push_back(fresh->Index());
  EXPECT_EQ(visited, (std::vector<int32_t>{0, 2, 4}));
  EXPECT_FALSE(fresh->IsValid());
  // At the end the search starts over from the first member.
  ASSERT_TRUE(fresh->Find(a.get()));
  EXPECT_EQ(fresh->Index(), 0);
  counted_name missing(name_type::FromString("zz"));
  EXPECT_FALSE(fresh->Find(missing.get()));
  // Member names are interned.
  EXPECT_TRUE(fresh->Begin());
  EXPECT_TRUE(fresh->Name()->IsInterned());
}

TEST_F(KindsTest, MultinameAcceptsDuplicatesWhereADirRefuses) {
  node_holder m(multiname_kind::Create());
  node_holder d(NewNode<dir_type>());
  iterator_holder mi(m->AllocIterator(nullptr));
  iterator_holder di(d->AllocIterator(nullptr));
  counted_name a(name_type::FromString("a"));
  mi->Insert(a.get(), int_kind::Make(1), false);
  mi->Insert(a.get(), int_kind::Make(2), false);
  EXPECT_EQ(mi->Count(), 2);
  di->Insert(a.get(), int_kind::Make(1), false);
  node_holder spare(int_kind::Make(2));
  try {
    di->Insert(a.get(), spare.node, false);
    spare.node = nullptr;
    ADD_FAILURE() << "a dir took a second member of one name";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kNameExists);
  }
  // Renaming to a taken name is fine in a multiname node.
  counted_name b(name_type::FromString("b"));
  mi->Insert(b.get(), int_kind::Make(3), false);
  EXPECT_TRUE(mi->CanRename(a.get()));
  mi->Rename(a.get());
  EXPECT_STREQ(mi->Name()->Text(), "a");
  iterator_holder walk(m->AllocIterator(nullptr));
  int count = 0;
  while (walk->Find(a.get())) ++count;
  EXPECT_EQ(count, 3);
  // Match works on the stored names, as in a dir.
  ASSERT_TRUE(walk->Begin());
  EXPECT_TRUE(walk->Match("b*") == false);
  ASSERT_TRUE(walk->Begin());
  EXPECT_TRUE(walk->Match("a"));
}

TEST_F(KindsTest, MultinameCloneIsEmpty) {
  node_holder m(multiname_kind::Create());
  iterator_holder it(m->AllocIterator(nullptr));
  counted_name a(name_type::FromString("a"));
  it->Insert(a.get(), int_kind::Make(1), false);
  node_holder clone(m->Clone());
  EXPECT_TRUE(clone->IsMultiName());
  iterator_holder cit(clone->AllocIterator(nullptr));
  EXPECT_TRUE(cit->IsEmpty());
  iterator_holder copy(it->Clone());
  EXPECT_TRUE(copy->IsEqual(it.get()));
}

// ---------------------------------------------------------------------------------------------
// Packed intvec elements: one, two, three or four bytes wide

namespace {

// The width the values need: 1 for -128..127, 2 for -32768..32767, 3 for -8388608..8388607,
// else 4.
uint32_t WidthFor(const std::vector<int32_t>& values) {
  uint32_t w = 1;
  for (int32_t v : values) {
    if (v < -8388608 || v > 8388607) return 4;
    if (v < INT16_MIN || v > INT16_MAX) w = 3;
    else if ((v < INT8_MIN || v > INT8_MAX) && w < 2) w = 2;
  }
  return w;
}

std::vector<int32_t> ValuesOf(const packed_int_array& a) {
  std::vector<int32_t> out(a.count());
  a.CopyOut(0, a.count(), out.data());
  for (uint32_t i = 0; i < a.count(); ++i) EXPECT_EQ(a[i], out[i]) << i;
  return out;
}

}  // namespace

// Each boundary value arrives by every way a value can enter: the array widens exactly when the
// value does not fit, and the elements held before keep their values, ahead of and behind it.
TEST(PackedIntArray, WidensAtTheBoundaryValues) {
  struct row {
    int32_t value;
    uint32_t width;
  };
  const row rows[] = {
      {0, 1},          {127, 1},        {-128, 1},        {128, 2},          {-129, 2},      {32767, 2},
      {-32768, 2},     {32768, 3},      {-32769, 3},      {INT32_MAX, 4},    {INT32_MIN, 4}, {255, 2},
      {65535, 3},      {-1, 1},         {8388607, 3},     {-8388608, 3},     {8388608, 4},   {-8388609, 4},
      {16777215, 4},
  };
  enum class way {
    insert_front,
    insert_middle,
    append,
    append_after_fitting,
    overwrite_inside,
    overwrite_past_end,
    fill
  };
  for (const row& r : rows) {
    for (way w : {way::insert_front, way::insert_middle, way::append, way::append_after_fitting,
                  way::overwrite_inside, way::overwrite_past_end, way::fill}) {
      SCOPED_TRACE(testing::Message() << "value " << r.value << " way " << static_cast<int>(w));
      packed_int_array a;
      std::vector<int32_t> model = {5, -7, 100, -100, 0, 127};
      a.Insert(0, model.data(), static_cast<uint32_t>(model.size()));
      ASSERT_EQ(a.width(), 1u);
      const int32_t two[] = {r.value, r.value};
      switch (w) {
        case way::insert_front:
          a.Insert(0, two, 1);
          model.insert(model.begin(), r.value);
          break;
        case way::insert_middle:
          a.Insert(3, two, 2);
          model.insert(model.begin() + 3, 2, r.value);
          break;
        case way::append:
          a.Insert(a.count(), two, 1);
          model.push_back(r.value);
          break;
        case way::append_after_fitting: {
          // Into the room there is, the value behind one that fits the present width.
          const int32_t run[] = {-3, r.value};
          ASSERT_GE(a.capacity(), a.count() + 2);
          a.Insert(a.count(), run, 2);
          model.insert(model.end(), run, run + 2);
          break;
        }
        case way::overwrite_inside:
          a.Overwrite(2, two, nullptr, 2);
          model[2] = model[3] = r.value;
          break;
        case way::overwrite_past_end:
          a.Overwrite(5, two, nullptr, 2);
          model[5] = r.value;
          model.push_back(r.value);
          break;
        case way::fill:
          a.Overwrite(1, nullptr, &r.value, 3);
          model[1] = model[2] = model[3] = r.value;
          break;
      }
      EXPECT_EQ(a.width(), r.width);
      EXPECT_EQ(ValuesOf(a), model);
    }
  }
}

// The processor's vector steps and the baseline's (which processors without SSSE3 or SSE4.1 take)
// store and read runs of every width and of lengths around their step sizes to the same values, in
// either order: stored one way, read the other.
TEST(PackedIntArray, VectorStepsAndBaselineMoveTheSameValues) {
  struct restore_steps {
    ~restore_steps() { UseProcessorVectorSteps(true); }
  } restore;
  // How runs are stored and read back: with every step the processor has, without its widest
  // (AVX2) steps, or with the baseline's.
  enum class steps { all, narrower, baseline };
  const auto use = [](steps mode) {
    UseProcessorVectorSteps(mode != steps::baseline);
    UseWideVectorSteps(mode == steps::all);
  };
  // A value of each width's range at its extremes, so that the sign of every element counts.
  const int32_t widest[] = {-128, 127, -32768, 32767, -8388608, 8388607, INT32_MIN, INT32_MAX};
  for (uint32_t width = 1; width <= 4; ++width) {
    for (uint32_t length : {1u, 3u, 4u, 5u, 7u, 15u, 16u, 17u, 31u, 33u, 70u, 100u}) {
      std::vector<int32_t> model(length);
      for (uint32_t i = 0; i < length; ++i) {
        const int32_t extreme = widest[2 * (width - 1) + (i & 1)];
        model[i] = (i % 3 == 0) ? extreme : extreme / static_cast<int32_t>(i + 2);
      }
      // Overwrites of the whole run: with values of its width (stored where they are), and with
      // one value too wide in the middle (the array widens first).
      const std::vector<int32_t> reversed(model.rbegin(), model.rend());
      std::vector<int32_t> wider = reversed;
      if (width < 4) wider[length / 2] = widest[2 * width];
      for (const steps storing : {steps::all, steps::narrower, steps::baseline}) {
        for (const steps reading : {steps::all, steps::narrower, steps::baseline}) {
          SCOPED_TRACE(testing::Message() << "width " << width << " length " << length << " stored "
                                          << static_cast<int>(storing) << " read " << static_cast<int>(reading));
          use(storing);
          packed_int_array a;
          a.Insert(0, model.data(), length);
          ASSERT_EQ(a.width(), width);
          packed_int_array over;
          over.Insert(0, model.data(), length);
          over.Overwrite(0, reversed.data(), nullptr, length);
          EXPECT_EQ(over.width(), width);
          packed_int_array widened;
          widened.Insert(0, model.data(), length);
          widened.Overwrite(0, wider.data(), nullptr, length);
          EXPECT_EQ(widened.width(), width < 4 ? width + 1 : 4u);
          // The run appended again to an array that has no room for it (it grows first).
          packed_int_array twice;
          twice.Insert(0, model.data(), length);
          twice.Insert(length, reversed.data(), length);
          std::vector<int32_t> both = model;
          both.insert(both.end(), reversed.begin(), reversed.end());
          use(reading);
          EXPECT_EQ(ValuesOf(twice), both);
          EXPECT_EQ(ValuesOf(over), reversed);
          EXPECT_EQ(ValuesOf(widened), wider);
          std::vector<int32_t> out(length + 1, 0x5a5a5a5a);
          a.CopyOut(0, length, out.data());
          EXPECT_EQ(std::vector<int32_t>(out.begin(), out.end() - 1), model);
          EXPECT_EQ(out.back(), 0x5a5a5a5a) << "nothing written past the run";
          // From an element inside: the runs' steps start off the block's alignment.
          if (length > 1) {
            std::vector<int32_t> tail(length - 1);
            a.CopyOut(1, length - 1, tail.data());
            EXPECT_EQ(tail, std::vector<int32_t>(model.begin() + 1, model.end()));
          }
        }
      }
    }
  }
}

// Shrinking keeps the width and the values and gives the room back; only an emptied array starts
// narrow again. Zeros from a resize or a null insert fit any width.
TEST(PackedIntArray, KeepsItsWidthUntilEmptied) {
  packed_int_array a;
  std::vector<int32_t> values(400);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i) - 200;
  values[399] = 70000;
  a.Insert(0, values.data(), 400);
  ASSERT_EQ(a.width(), 3u);
  a.Erase(10, 380);  // 10 left of the front, 10 of the back (the wide one last)
  values.erase(values.begin() + 10, values.begin() + 390);
  EXPECT_EQ(a.width(), 3u);
  EXPECT_EQ(ValuesOf(a), values);
  EXPECT_LE(a.capacity(), 4u * a.count()) << "room given back";
  a.Resize(5);
  values.resize(5);
  EXPECT_EQ(ValuesOf(a), values);
  a.Resize(9);
  values.resize(9);
  a.Insert(2, nullptr, 3);
  values.insert(values.begin() + 2, 3, 0);
  EXPECT_EQ(ValuesOf(a), values);
  EXPECT_EQ(a.width(), 3u);
  a.Erase(0, a.count());
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.data(), nullptr);
  const int32_t small[] = {1, 2};
  a.Insert(0, small, 2);
  EXPECT_EQ(a.width(), 1u);
  a.Resize(0);
  EXPECT_EQ(a.data(), nullptr);
  a.Resize(3);
  EXPECT_EQ(a.width(), 1u);
  EXPECT_EQ(ValuesOf(a), (std::vector<int32_t>{0, 0, 0}));
}

// A copy has the same elements and width and its own block; Swap exchanges widths too.
TEST(PackedIntArray, AssignAndSwapCarryTheWidth) {
  packed_int_array wide;
  const int32_t w[] = {1, 40000, -3};
  wide.Insert(0, w, 3);
  packed_int_array copy;
  const int32_t old[] = {9};
  copy.Insert(0, old, 1);
  copy.Assign(wide);
  EXPECT_EQ(copy.width(), 3u);
  EXPECT_EQ(ValuesOf(copy), (std::vector<int32_t>{1, 40000, -3}));
  EXPECT_NE(copy.data(), wide.data());
  packed_int_array narrow;
  const int32_t n[] = {300, -300};
  narrow.Insert(0, n, 2);
  narrow.Swap(copy);
  EXPECT_EQ(narrow.width(), 3u);
  EXPECT_EQ(copy.width(), 2u);
  EXPECT_EQ(ValuesOf(copy), (std::vector<int32_t>{300, -300}));
  EXPECT_EQ(ValuesOf(narrow), (std::vector<int32_t>{1, 40000, -3}));
  packed_int_array empty;
  narrow.Assign(empty);
  EXPECT_EQ(narrow.count(), 0u);
  EXPECT_EQ(narrow.data(), nullptr);
}

// Values read from the array's own block (a caller holding its address) are read before anything
// moves or widens under them.
TEST(PackedIntArray, CopiesFromItsOwnBlock) {
  packed_int_array a;
  const int32_t start[] = {1, 2, 3, 4, 5, 6, 7, 8};
  a.Insert(0, start, 8);
  // Eight one-byte elements: two int32 of the block hold them all.
  int32_t words[2];
  std::memcpy(words, a.data(), sizeof words);
  const auto* own = static_cast<const int32_t*>(a.data());
  a.Insert(1, own, 2);
  std::vector<int32_t> expected = {1, words[0], words[1], 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(ValuesOf(a), expected);
  EXPECT_EQ(a.width(), 4u);  // the words of four packed bytes do not fit one byte
}

// The first values an array without a block takes decide its width and room at once: the room a
// growth from nothing gives (at least eight elements), also past the size that prepares pages
// ahead and in an array emptied after it was wide. A refused block leaves the array empty.
TEST(PackedIntArray, FirstValuesSetWidthAndRoom) {
  struct row {
    const char* name;
    std::vector<int32_t> values;
    uint32_t width;
    uint32_t capacity;
  };
  std::vector<int32_t> many(9, 3);
  std::vector<int32_t> longRun(8191, -5);
  longRun[8190] = 40000;
  std::vector<int32_t> longer(8192, 7);
  longer[0] = -40000;
  const row rows[] = {
      {"one small", {1}, 1, 8},
      {"eight", {0, 1, 2, 3, 4, 5, 6, -128}, 1, 8},
      {"nine", many, 1, 9},
      {"two bytes last", {1, 2, 128}, 2, 8},
      {"two bytes first", {-32768, 0}, 2, 8},
      {"three bytes", {5, -32769}, 3, 8},
      {"four bytes", {INT32_MIN, 1, INT32_MAX}, 4, 8},
      {"a long run", longRun, 3, 8191},
      {"a large block", longer, 3, 8192},
  };
  for (const row& r : rows) {
    for (bool emptiedFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << r.name << (emptiedFirst ? " after emptying" : ""));
      packed_int_array a;
      if (emptiedFirst) {
        const int32_t wide[] = {INT32_MAX, 2};
        a.Insert(0, wide, 2);
        a.Erase(0, 2);
        ASSERT_EQ(a.data(), nullptr);
      }
      a.Insert(0, r.values.data(), static_cast<uint32_t>(r.values.size()));
      EXPECT_EQ(a.width(), r.width);
      EXPECT_EQ(a.capacity(), r.capacity);
      EXPECT_EQ(ValuesOf(a), r.values);
    }
  }
  packed_int_array refused;
  const int32_t values[] = {1, 300};
  Heap_SetFailCountdown(1);
  EXPECT_THROW(refused.Insert(0, values, 2), OutOfMemoryError);
  Heap_SetFailCountdown(0);
  EXPECT_EQ(refused.count(), 0u);
  EXPECT_EQ(refused.data(), nullptr);
  refused.Insert(0, values, 2);
  EXPECT_EQ(refused.width(), 2u);
  EXPECT_EQ(ValuesOf(refused), (std::vector<int32_t>{1, 300}));
}

// The first values of an array come with no width to try: a long run is stored at the width of
// its first few values while the rest is tested. One value too wide at every place of runs long
// enough for the sixteen-value steps (or none): the array takes the width of the widest value,
// room for the run, and every value reads back; a refused block leaves the array empty.
TEST(PackedIntArray, AFirstRunTakesTheWidthOfItsWidestValueWhereverItStands) {
  for (uint32_t code = 0; code < 3; ++code) {
    const int32_t top = static_cast<int32_t>((0x80u << (8 * code)) - 1);
    const int32_t bottom = -top - 1;
    for (const uint32_t n : {15u, 16u, 17u, 20u, 31u, 32u, 33u, 48u, 53u, 100u}) {
      for (uint32_t place = 0; place <= n; ++place) {
        for (const int32_t wide : {top + 1, bottom - 1}) {
          SCOPED_TRACE(testing::Message() << "width " << code + 1 << " length " << n << " place " << place
                                          << " value " << wide);
          std::vector<int32_t> run(n);
          for (uint32_t i = 0; i < n; ++i) {
            run[i] = i % 3 == 0 ? top - static_cast<int32_t>(i) : bottom + static_cast<int32_t>(i);
          }
          if (place < n) run[place] = wide;
          packed_int_array a;
          a.Insert(0, run.data(), n);
          EXPECT_EQ(a.width(), place < n ? (code == 2 ? 4u : code + 2) : code + 1);
          EXPECT_EQ(a.capacity(), n);
          EXPECT_EQ(ValuesOf(a), run);
        }
      }
    }
  }
  std::vector<int32_t> late(40, 5);
  late[20] = 1000;  // neither among the first nor among the last values
  // Each block the fill asks for refused in turn, until none is.
  for (int32_t refused = 1;; ++refused) {
    SCOPED_TRACE(testing::Message() << "block " << refused << " refused");
    ASSERT_LT(refused, 10);
    packed_int_array a;
    Heap_SetFailCountdown(refused);
    bool threw = false;
    try {
      a.Insert(0, late.data(), 40);
    } catch (const OutOfMemoryError&) {
      threw = true;
    }
    const bool countdownLeft = Heap_GetFailCountdown() > 0;
    Heap_SetFailCountdown(0);
    if (threw) {
      EXPECT_EQ(a.count(), 0u);
      EXPECT_EQ(a.data(), nullptr);
      a.Insert(0, late.data(), 40);
    }
    EXPECT_EQ(a.width(), 2u);
    EXPECT_EQ(ValuesOf(a), late);
    if (!threw) {
      EXPECT_GT(refused, 1) << "the first block asked for is refused";
      EXPECT_TRUE(countdownLeft);
      break;
    }
  }
}

// Every pair of widths an array widens between: the values held, the smallest and largest of
// their width among them, keep their signs when one value too wide for them arrives, in a short
// array and in one of many elements.
TEST(PackedIntArray, EveryWideningKeepsTheValuesAndTheirSigns) {
  const int32_t lowest[] = {INT8_MIN, INT16_MIN, -0x800000, INT32_MIN};
  const int32_t highest[] = {INT8_MAX, INT16_MAX, 0x7fffff, INT32_MAX};
  for (uint32_t from = 1; from <= 3; ++from) {
    for (uint32_t to = from + 1; to <= 4; ++to) {
      for (const uint32_t n : {3u, 50000u}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to << " bytes, " << n << " values");
        std::vector<int32_t> model(n);
        for (uint32_t i = 0; i < n; ++i) {
          model[i] = i % 3 == 0 ? lowest[from - 1] : i % 3 == 1 ? highest[from - 1] : static_cast<int32_t>(i % 7) - 3;
        }
        packed_int_array a;
        a.Insert(0, model.data(), n);
        ASSERT_EQ(a.width(), from);
        const int32_t wide = lowest[to - 1];
        a.Insert(n / 2, &wide, 1);
        model.insert(model.begin() + n / 2, wide);
        EXPECT_EQ(a.width(), to);
        EXPECT_EQ(ValuesOf(a), model);
      }
    }
  }
}

// Runs are stored and read several elements at a step: every run length around those steps, with
// the one value at each place of the run that decides the width (the widest value that fits, or
// the first that does not), comes back whole by each way into the array and by every read of a
// part of it.
TEST(PackedIntArray, RunsOfEveryLengthKeepTheValueThatDecidesTheWidth) {
  for (uint32_t code = 0; code < 3; ++code) {
    const int32_t top = static_cast<int32_t>((0x80u << (8 * code)) - 1);
    const int32_t bottom = -top - 1;
    for (uint32_t n = 1; n <= 21; ++n) {
      for (uint32_t place = 0; place < n; ++place) {
        for (const int32_t decider : {top, bottom, top + 1, bottom - 1}) {
          SCOPED_TRACE(testing::Message() << "width " << code + 1 << " length " << n << " place " << place
                                          << " value " << decider);
          const bool fits = decider == top || decider == bottom;
          const uint32_t width = fits ? code + 1 : (code == 2 ? 4 : code + 2);
          std::vector<int32_t> run(n);
          for (uint32_t i = 0; i < n; ++i) {
            run[i] = i % 2 == 0 ? top - static_cast<int32_t>(i) : bottom + static_cast<int32_t>(i);
          }
          run[place] = decider;
          // Into an empty array, appended behind values at the width (in its room or not), and over them.
          const std::vector<int32_t> held = {top, bottom, 0};
          packed_int_array fresh;
          fresh.Insert(0, run.data(), n);
          packed_int_array appended;
          appended.Insert(0, held.data(), 3);
          ASSERT_EQ(appended.width(), code + 1);
          appended.Insert(3, run.data(), n);
          packed_int_array overwritten;
          overwritten.Insert(0, held.data(), 3);
          overwritten.Overwrite(1, run.data(), nullptr, n);
          std::vector<int32_t> behind = held;
          behind.insert(behind.end(), run.begin(), run.end());
          std::vector<int32_t> over = {top};
          over.insert(over.end(), run.begin(), run.end());
          if (n == 1) over.push_back(0);
          EXPECT_EQ(fresh.width(), width);
          EXPECT_EQ(appended.width(), width);
          EXPECT_EQ(overwritten.width(), width);
          EXPECT_EQ(ValuesOf(fresh), run);
          EXPECT_EQ(ValuesOf(appended), behind);
          EXPECT_EQ(ValuesOf(overwritten), over);
          // Every part of the run read alone, with nothing written beside it.
          for (uint32_t from = 0; from < n; ++from) {
            std::vector<int32_t> out(n - from + 2, 4242);
            appended.CopyOut(3 + from, n - from, out.data() + 1);
            EXPECT_EQ(out.front(), 4242);
            EXPECT_EQ(out.back(), 4242);
            EXPECT_TRUE(std::equal(run.begin() + from, run.end(), out.begin() + 1)) << from;
          }
        }
      }
    }
  }
}

// Appends into room the array has: the run is stored behind the elements while it is tested.
// Runs long enough for the sixteen-value steps, the four-value steps and the last few values,
// at one and two bytes, with one value too wide at each place (or none): a run that does not fit
// widens the array and every value, those held before included, reads back as it was given.
TEST(PackedIntArray, AppendsIntoRoomKeepEveryValueWhereverOneIsTooWide) {
  for (uint32_t code = 0; code < 2; ++code) {
    const int32_t top = static_cast<int32_t>((0x80u << (8 * code)) - 1);
    const int32_t bottom = -top - 1;
    for (const uint32_t n : {1u, 3u, 4u, 7u, 15u, 16u, 17u, 20u, 31u, 32u, 33u, 37u}) {
      // n stands for no value too wide.
      for (uint32_t place = 0; place <= n; ++place) {
        for (const int32_t wide : {top + 1, bottom - 1}) {
          SCOPED_TRACE(testing::Message() << "width " << code + 1 << " length " << n << " place " << place
                                          << " value " << wide);
          std::vector<int32_t> run(n);
          for (uint32_t i = 0; i < n; ++i) {
            run[i] = i % 3 == 0 ? top - static_cast<int32_t>(i) : bottom + static_cast<int32_t>(i);
          }
          if (place < n) run[place] = wide;
          const std::vector<int32_t> held = {top, bottom, 1};
          packed_int_array a;
          a.Insert(0, held.data(), 3);
          a.Reserve(64);
          ASSERT_EQ(a.width(), code + 1);
          const void* block = a.data();
          a.Insert(3, run.data(), n);
          std::vector<int32_t> model = held;
          model.insert(model.end(), run.begin(), run.end());
          EXPECT_EQ(ValuesOf(a), model);
          EXPECT_EQ(a.width(), place < n ? code + 2 : code + 1);
          if (place == n) {
            EXPECT_EQ(a.data(), block) << "a run that fits stays in the room it was given";
          }
        }
      }
    }
  }
}

// A long run of single appends, widening three times on the way: blocks below 128 bytes and from
// 64 KiB on double, those in between grow by half, and the values survive every move.
TEST(PackedIntArray, LargeBlocksDoubleOnAppends) {
  packed_int_array a;
  std::vector<int32_t> model;
  uint64_t roomBytes = 0;
  uint32_t width = 1;
  int largeSteps = 0;
  for (int32_t i = 0; i < 300000; ++i) {
    int32_t v = i % 100;
    if (i == 90000) v = 1000;     // widens to two bytes past 64 KiB of room
    if (i == 200000) v = 100000;  // to three
    if (i == 250000) v = 9000000;  // and to four
    a.Insert(a.count(), &v, 1);
    model.push_back(v);
    const uint64_t bytes = static_cast<uint64_t>(a.capacity()) * a.width();
    if (a.width() == width && bytes != roomBytes && roomBytes != 0) {
      if (roomBytes >= 64 * 1024 || roomBytes < 128) {
        EXPECT_EQ(bytes, 2 * roomBytes) << "at " << i;
        largeSteps += roomBytes >= 64 * 1024;
      } else {
        EXPECT_EQ(bytes, roomBytes + roomBytes / a.width() / 2 * a.width()) << "at " << i;
      }
    }
    roomBytes = bytes;
    width = a.width();
  }
  EXPECT_EQ(a.width(), 4u);
  EXPECT_GT(largeSteps, 0);
  EXPECT_LE(a.capacity(), 2 * a.count());
  EXPECT_EQ(ValuesOf(a), model);
}

// Small blocks and heap blocks hand the elements over whichever way an array crosses between
// them: growing by appends, widening, shrinking back, resizing and copying, each against a plain
// vector. A refused heap block for a small array's growth leaves the array as it was.
TEST(PackedIntArray, ElementsCrossBetweenSmallAndLargeBlocks) {
  using model_type = std::vector<int32_t>;
  const auto narrow = [](uint32_t n) {
    model_type v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(i % 120) - 60;
    return v;
  };
  struct row {
    const char* name;
    uint32_t start;  // narrow values the array begins with
    std::function<void(packed_int_array&, model_type&)> change;
  };
  const row rows[] = {
      {"appended one at a time", 0,
       [](packed_int_array& a, model_type& m) {
         for (int32_t i = 0; i < 600; ++i) {
           const int32_t v = i % 100;
           a.Insert(a.count(), &v, 1);
           m.push_back(v);
         }
       }},
      {"widened to two bytes", 100,
       [](packed_int_array& a, model_type& m) {
         const int32_t wide = 1000;
         a.Insert(50, &wide, 1);
         m.insert(m.begin() + 50, wide);
       }},
      {"widened to four bytes", 40,
       [](packed_int_array& a, model_type& m) {
         const int32_t wide = INT32_MIN;
         a.Overwrite(19, &wide, nullptr, 1);
         m[19] = wide;
       }},
      {"erased to a few", 400,
       [](packed_int_array& a, model_type& m) {
         a.Erase(3, 395);
         m.erase(m.begin() + 3, m.begin() + 398);
       }},
      {"resized up and down", 5,
       [](packed_int_array& a, model_type& m) {
         a.Resize(700);
         m.resize(700);
         a.Resize(9);
         m.resize(9);
       }},
      {"overwritten past its end", 10,
       [&narrow](packed_int_array& a, model_type& m) {
         const model_type more = narrow(300);
         a.Overwrite(4, more.data(), nullptr, 300);
         m.resize(304);
         std::copy(more.begin(), more.end(), m.begin() + 4);
       }},
      {"given a large copy", 3,
       [&narrow](packed_int_array& a, model_type& m) {
         packed_int_array large;
         m = narrow(500);
         large.Insert(0, m.data(), 500);
         a.Assign(large);
       }},
      {"given a small copy", 500,
       [](packed_int_array& a, model_type& m) {
         packed_int_array small;
         m = {7, -7, 300};
         small.Insert(0, m.data(), 3);
         a.Assign(small);
       }},
      {"refused a heap block", 64,
       [](packed_int_array& a, model_type& m) {
         const model_type more(200, 5);
         Heap_SetFailCountdown(1);
         EXPECT_THROW(a.Insert(a.count(), more.data(), 200), OutOfMemoryError);
         Heap_SetFailCountdown(0);
         a.Insert(a.count(), more.data(), 1);
         m.push_back(5);
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    packed_int_array a;
    model_type model = narrow(r.start);
    if (r.start != 0) a.Insert(0, model.data(), r.start);
    r.change(a, model);
    EXPECT_EQ(ValuesOf(a), model);
    // The block is whole: appending into the room and emptying leave no damage behind.
    const int32_t last = 42;
    a.Insert(a.count(), &last, 1);
    model.push_back(last);
    EXPECT_EQ(ValuesOf(a), model);
    a.Erase(0, a.count());
    EXPECT_EQ(a.data(), nullptr);
  }
}

// Three-byte elements at their boundaries and through every operation, each case against a plain
// vector: the values, their width and, for the searches, what the vector's own search finds.
TEST(PackedIntArray, ThreeByteElementsFollowAPlainVector) {
  using model_type = std::vector<int32_t>;
  // The first position of pattern at or after start in model, or -1.
  const auto search = [](const model_type& model, int64_t start, const model_type& pattern) -> int64_t {
    for (int64_t at = start; at + static_cast<int64_t>(pattern.size()) <= static_cast<int64_t>(model.size()); ++at) {
      if (std::equal(pattern.begin(), pattern.end(), model.begin() + at)) return at;
    }
    return -1;
  };
  struct step_case {
    const char* name;
    model_type start;
    std::function<void(packed_int_array&, model_type&)> run;
    uint32_t width;
  };
  const auto insert = [](packed_int_array& a, model_type& m, uint32_t at, const model_type& v) {
    a.Insert(at, v.data(), static_cast<uint32_t>(v.size()));
    m.insert(m.begin() + at, v.begin(), v.end());
  };
  const auto overwrite = [](packed_int_array& a, model_type& m, uint32_t at, const model_type& v) {
    a.Overwrite(at, v.data(), nullptr, static_cast<uint32_t>(v.size()));
    if (m.size() < at + v.size()) m.resize(at + v.size());
    std::copy(v.begin(), v.end(), m.begin() + at);
  };
  const auto fill = [](packed_int_array& a, model_type& m, uint32_t at, int32_t value, uint32_t n) {
    a.Overwrite(at, nullptr, &value, n);
    if (m.size() < at + n) m.resize(at + n);
    std::fill(m.begin() + at, m.begin() + at + n, value);
  };
  const model_type wide = {100000, -100000, 8388607, -8388608, 32768, -32769};
  const step_case cases[] = {
      {"8388607 widens one byte to three", {1, -2, 3},
       [&](packed_int_array& a, model_type& m) { insert(a, m, 3, {8388607}); }, 3},
      {"-8388608 widens one byte to three", {1, -2, 3},
       [&](packed_int_array& a, model_type& m) { insert(a, m, 0, {-8388608}); }, 3},
      {"8388608 widens one byte to four", {1, -2, 3},
       [&](packed_int_array& a, model_type& m) { insert(a, m, 3, {8388608}); }, 4},
      {"-8388609 widens one byte to four", {1, -2, 3},
       [&](packed_int_array& a, model_type& m) { overwrite(a, m, 1, {-8388609}); }, 4},
      {"two bytes widen to three in the middle", {300, -300, 5, 32767},
       [&](packed_int_array& a, model_type& m) { insert(a, m, 2, {-40000, 40000}); }, 3},
      {"three bytes widen to four", wide,
       [&](packed_int_array& a, model_type& m) { overwrite(a, m, 3, {-8388609}); }, 4},
      {"a run inserted in the middle of three-byte elements", wide,
       [&](packed_int_array& a, model_type& m) { insert(a, m, 2, {1, -2, 8388607, -300}); }, 3},
      {"appends into the room there is, the last one too wide", wide,
       [&](packed_int_array& a, model_type& m) {
         a.Reserve(64);
         insert(a, m, static_cast<uint32_t>(m.size()), {-1, 8388607, -8388608});
         ASSERT_EQ(a.width(), 3u);
         insert(a, m, static_cast<uint32_t>(m.size()), {7, -7, 8388608});
       },
       4},
      {"long runs appended, inserted and read in bulk", wide,
       [&](packed_int_array& a, model_type& m) {
         model_type run(200);
         for (size_t i = 0; i < run.size(); ++i) run[i] = static_cast<int32_t>(i * 83886) - 8388608 + (i % 2);
         run[100] = 8388607;
         a.Reserve(600);
         insert(a, m, static_cast<uint32_t>(m.size()), run);
         ASSERT_EQ(a.width(), 3u);
         std::reverse(run.begin(), run.end());
         insert(a, m, 3, run);
       },
       3},
      {"a fill past the end", {100000, 2},
       [&](packed_int_array& a, model_type& m) { fill(a, m, 1, -8388608, 4); }, 3},
      {"a fill too wide for three bytes", wide,
       [&](packed_int_array& a, model_type& m) { fill(a, m, 5, 8388608, 2); }, 4},
      {"erasing shrinks the room and keeps the width", {},
       [&](packed_int_array& a, model_type& m) {
         model_type many(300);
         for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int32_t>(i * 28000) - 4200000;
         insert(a, m, 0, many);
         a.Erase(5, 290);
         m.erase(m.begin() + 5, m.begin() + 295);
         EXPECT_LE(a.capacity(), 4 * a.count());
       },
       3},
      {"emptied, an array starts one byte wide again", wide,
       [&](packed_int_array& a, model_type& m) {
         a.Erase(0, a.count());
         m.clear();
         insert(a, m, 0, {5, 6});
       },
       1},
      {"a resize adds zeros at three bytes", wide,
       [&](packed_int_array& a, model_type& m) {
         a.Resize(9);
         m.resize(9);
         a.Resize(4);
         m.resize(4);
       },
       3},
      {"find at three bytes", {100000, -5, 8388607, -8388608, 100000, -5, 8388607},
       [&](packed_int_array& a, model_type& m) {
         for (const model_type& pattern :
              {model_type{100000, -5}, model_type{-5, 8388607}, model_type{-8388608}, model_type{8388607, 0},
               model_type{-5, 8388608}, model_type{-8388609}, model_type{-5}}) {
           for (int64_t start : {0, 1, 2, 5}) {
             EXPECT_EQ(a.Find(start, static_cast<int64_t>(m.size()) - start, 1, pattern.data(),
                              static_cast<uint32_t>(pattern.size())),
                       search(m, start, pattern))
                 << pattern[0] << " from " << start;
           }
         }
       },
       3},
      {"a copy of three-byte elements", {1, 2},
       [&](packed_int_array& a, model_type& m) {
         packed_int_array other;
         other.Insert(0, wide.data(), static_cast<uint32_t>(wide.size()));
         a.Assign(other);
         m = wide;
         EXPECT_EQ(ValuesOf(other), wide);
         EXPECT_NE(a.data(), other.data());
       },
       3},
      {"a swap with three-byte elements", {1, 2},
       [&](packed_int_array& a, model_type& m) {
         packed_int_array other;
         other.Insert(0, wide.data(), static_cast<uint32_t>(wide.size()));
         a.Swap(other);
         EXPECT_EQ(other.width(), 1u);
         EXPECT_EQ(ValuesOf(other), m);
         m = wide;
       },
       3},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.name);
    packed_int_array a;
    model_type model = c.start;
    if (!model.empty()) a.Insert(0, model.data(), static_cast<uint32_t>(model.size()));
    c.run(a, model);
    EXPECT_EQ(a.width(), c.width);
    EXPECT_EQ(ValuesOf(a), model);
    // A part from the middle reads the same as the whole.
    if (model.size() >= 3) {
      int32_t part[2];
      a.CopyOut(1, 2, part);
      EXPECT_EQ(part[0], model[1]);
      EXPECT_EQ(part[1], model[2]);
    }
  }
}

// The requests through an intvec node over a long run of edits whose values cross every width:
// the checked-out elements, the answers of find and the width always follow a plain model.
TEST_F(KindsTest, PackedIntvecFollowsAModelAcrossWidths) {
  node_holder n(intvec_kind::Make(nullptr, 0));
  std::vector<int32_t> model;
  uint32_t seed = 777;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  // Mostly small values, now and then one of two, three or four bytes, as in a page's record tables.
  const auto value = [&next]() -> int32_t {
    switch (next(40)) {
      case 0: return static_cast<int32_t>(next(60000)) - 30000;
      case 1: return next(2) == 0 ? INT32_MIN + static_cast<int32_t>(next(5)) : 100000 + static_cast<int32_t>(next(9));
      default: return static_cast<int32_t>(next(256)) - 128;
    }
  };
  uint32_t emptied = 0;
  uint32_t widthsSeen[5] = {};
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    request_args args{};
    std::vector<int32_t> data(1 + next(5));
    for (int32_t& v : data) v = value();
    const uint32_t size = static_cast<uint32_t>(model.size());
    switch (next(10)) {
      case 0: case 1: case 2: case 3: {
        const uint32_t at = next(3) == 0 ? next(size + 1) : size;
        args.a = at;
        args.b = reinterpret_cast<intptr_t>(data.data());
        args.c = static_cast<intptr_t>(data.size());
        ASSERT_EQ(Send(n.node, true, kRequestInsert, "intvec", args), kOk);
        model.insert(model.begin() + at, data.begin(), data.end());
        break;
      }
      case 4: case 5: {
        const uint32_t at = next(size + 1);
        args.a = at;
        args.b = reinterpret_cast<intptr_t>(data.data());
        args.c = static_cast<intptr_t>(data.size());
        ASSERT_EQ(Send(n.node, true, kRequestOverwrite, "intvec", args), kOk);
        if (model.size() < at + data.size()) model.resize(at + data.size());
        std::copy(data.begin(), data.end(), model.begin() + at);
        break;
      }
      case 6: case 7: {
        if (size == 0) break;
        const uint32_t at = next(size);
        const uint32_t count = next(8) == 0 ? size - at : 1 + next(std::min<uint32_t>(size - at, 10));
        args.a = at;
        args.c = count;
        ASSERT_EQ(Send(n.node, true, kRequestRemove, "intvec", args), kOk);
        model.erase(model.begin() + at, model.begin() + at + count);
        if (model.empty()) ++emptied;
        break;
      }
      case 8: {
        const uint32_t to = next(size + 4);
        args.a = to;
        ASSERT_EQ(Send(n.node, true, kRequestSize, "intvec", args), kOk);
        model.resize(to);
        if (model.empty()) ++emptied;
        break;
      }
      default: {
        // Find a run taken from the model (or a value it cannot hold at its width) at step 1.
        if (size == 0) break;
        const uint32_t at = next(size);
        const uint32_t length = 1 + next(std::min<uint32_t>(size - at, 3));
        std::vector<int32_t> pattern(model.begin() + at, model.begin() + at + length);
        if (next(3) == 0) pattern.back() = INT32_MAX;
        args.a = 0;
        args.b = reinterpret_cast<intptr_t>(pattern.data());
        args.c = length;
        args.d = -1;
        args.e = 1;
        ASSERT_EQ(Send(n.node, false, kRequestFind, "intvec", args), kOk);
        const auto found = std::search(model.begin(), model.end(), pattern.begin(), pattern.end());
        EXPECT_EQ(args.f, found == model.end() ? -1 : static_cast<intptr_t>(found - model.begin()));
        break;
      }
    }
    const auto& v = static_cast<intvec_kind*>(n.node)->elements();
    ASSERT_EQ(v.count(), model.size());
    if (!model.empty()) {
      std::vector<int32_t> out(model.size() + 1, 4242);
      request_args get{};
      get.a = 0;
      get.b = reinterpret_cast<intptr_t>(out.data());
      get.c = static_cast<intptr_t>(model.size());
      ASSERT_EQ(Send(n.node, false, kRequestCheckout, "intvec", get), kOk);
      ASSERT_EQ(out.back(), 4242);
      out.pop_back();
      ASSERT_EQ(out, model);
      // Never narrower than the values need (a wide value that left keeps the width).
      ASSERT_GE(v.width(), WidthFor(model));
    } else {
      EXPECT_EQ(v.data(), nullptr);
      EXPECT_EQ(v.width(), 1u);
    }
    ++widthsSeen[v.width()];
  }
  EXPECT_GT(emptied, 0u);
  EXPECT_GT(widthsSeen[1], 0u);
  EXPECT_GT(widthsSeen[2], 0u);
  EXPECT_GT(widthsSeen[3], 0u);
  EXPECT_GT(widthsSeen[4], 0u);
}

// A clone keeps the elements at their width.
TEST_F(KindsTest, PackedIntvecCloneKeepsValuesAndWidth) {
  for (const std::vector<int32_t>& values :
       {std::vector<int32_t>{}, std::vector<int32_t>{1, -1}, std::vector<int32_t>{1, 200, -1},
        std::vector<int32_t>{1, 100000, -8388608}, std::vector<int32_t>{INT32_MIN, 0, INT32_MAX}}) {
    node_holder n(intvec_kind::Make(values.data(), static_cast<uint32_t>(values.size())));
    node_holder c(n->Clone());
    const auto& from = static_cast<intvec_kind*>(n.node)->elements();
    const auto& copy = static_cast<intvec_kind*>(c.node)->elements();
    EXPECT_EQ(copy.width(), from.width());
    EXPECT_EQ(copy.width(), WidthFor(values));
    EXPECT_EQ(ValuesOf(copy), values);
  }
}

// Small blocks given back are taken again by the next arrays of their size: arrays of every small
// size (one to 128 bytes of room, more of each than are kept waiting) live side by side, every
// other one is emptied and made again at another size, and all values read back. A block taken
// again still counts against the heap's refusal countdown.
TEST(PackedIntArray, SmallBlocksGivenBackServeTheNextArraysWithoutMixingThem) {
  constexpr uint32_t kEach = 40;
  const auto valuesFor = [](uint32_t n, uint32_t seed, int32_t scale) {
    std::vector<int32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>((i * 7 + seed) % 100) * scale - 50 * scale;
    return v;
  };
  struct held {
    packed_int_array array;
    std::vector<int32_t> model;
  };
  std::vector<held> arrays(128 * kEach);
  for (uint32_t k = 0; k < arrays.size(); ++k) {
    // One-byte values for the even sizes, two-byte ones (of half as many values) for the odd.
    const uint32_t bytes = k % 128 + 1;
    arrays[k].model = bytes % 2 == 0 ? valuesFor(bytes, k, 1) : valuesFor((bytes + 1) / 2, k, 300);
    arrays[k].array.Insert(0, arrays[k].model.data(), static_cast<uint32_t>(arrays[k].model.size()));
  }
  for (int round = 0; round < 3; ++round) {
    for (uint32_t k = static_cast<uint32_t>(round) % 2; k < arrays.size(); k += 2) {
      held& h = arrays[k];
      h.array.Erase(0, h.array.count());
      ASSERT_EQ(h.array.data(), nullptr);
      h.model = valuesFor((k * 13 + static_cast<uint32_t>(round)) % 60 + 1, k + 1, round == 1 ? 300 : 1);
      h.array.Insert(0, h.model.data(), static_cast<uint32_t>(h.model.size()));
    }
    for (uint32_t k = 0; k < arrays.size(); ++k) {
      ASSERT_EQ(ValuesOf(arrays[k].array), arrays[k].model) << "round " << round << ", array " << k;
    }
  }
  // A block of a size just given back is refused while the countdown says so, and taken after.
  const std::vector<int32_t> few = valuesFor(10, 3, 1);
  packed_int_array given;
  given.Insert(0, few.data(), 10);
  given.Erase(0, given.count());
  packed_int_array refused;
  Heap_SetFailCountdown(1);
  EXPECT_THROW(refused.Insert(0, few.data(), 10), OutOfMemoryError);
  Heap_SetFailCountdown(0);
  EXPECT_EQ(refused.data(), nullptr);
  refused.Insert(0, few.data(), 10);
  EXPECT_EQ(ValuesOf(refused), few);
}
