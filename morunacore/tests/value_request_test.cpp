// value_request_test.cpp — the request operations: building a request, following links to the
// node it is meant for, notification of writes and the type reference a request holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dir.h"
#include "error.h"
#include "kind_anonymous.h"
#include "kind_float.h"
#include "kind_int.h"
#include "kind_link.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "path.h"
#include "request.h"
#include "support/core_fixture.h"
#include "watch.h"

using namespace database;

namespace {

// Counts the changes delivered to it.
class counter : public watch_subscriber {
 public:
  // Copies the flags out by value, so a test can still check them once the delivery is over. A
  // later change overwrites them, while the count keeps growing.
  int32_t Deliver(change_record& record) override {
    ++count;
    flags = *record.flags;
    return 1;
  }
  void NodeGone(watcher_record*) override {}
  int count = 0;
  uint8_t flags = 0;
};

// Gives the number of the error_type that f throws, or 0 when f returns. An exception of another
// type passes through and fails the test. What f computes is dropped unless the lambda stores it
// in a captured variable, as the ReadText test does.
template <class F>
int32_t ErrorOf(F f) {
  try {
    f();
  } catch (const error_type& e) {
    return e.number;
  }
  return 0;
}

}  // namespace

// Gives each test a dir "vr" of its own below the root, with dir_ as an iterator inside it. Nodes
// added through Put and Link become members of that dir, so a relative link target such as
// "target" names a sibling, and the same node's absolute path is "/vr/target".
class ValueRequestTest : public CoreFixture {
 protected:
  // The base SetUp has to come first, because db() has no database before it. Insert leaves the
  // iterator standing on the new member, which is why Enter on the root iterator then leads into
  // "vr".
  void SetUp() override {
    CoreFixture::SetUp();
    iterator_holder root(db().root()->AllocIterator(nullptr));
    counted_name top(name_type::FromString("vr"));
    root->Insert(top.get(), NewNode<dir_type>(), false);
    dir_.reset(root->Enter());
  }
  // Releases the iterator while the database still exists. As a plain member, dir_ would otherwise
  // live until the fixture's destruction, which comes after Moruna_Cleanup.
  void TearDown() override {
    dir_.reset(nullptr);
    CoreFixture::TearDown();
  }
  // Inserts node under name and returns a new iterator standing on it.
  iterator_type* Put(const char* name, node_kind* node) {
    counted_name n(name_type::FromString(name));
    dir_->Insert(n.get(), node, false);
    // Insert has moved dir_ onto the new member, and the clone keeps that place when a later Put
    // moves dir_ on. The caller owns the clone; the tests hand it to an iterator_holder.
    return dir_->Clone();
  }
  // The target is stored as a path and need not exist when the link is made; the dangling-link
  // tests depend on that.
  iterator_type* Link(const char* name, const char* target) { return Put(name, link_kind::Make(path_type(target))); }

  iterator_holder dir_;
};

TEST_F(ValueRequestTest, ScalarOperationsRoundTrip) {
  iterator_holder i(Put("i", int_kind::Create()));
  request_type::WriteInt(i.get(), -17);
  EXPECT_EQ(request_type::ReadInt(i.get()), -17);
  EXPECT_DOUBLE_EQ(request_type::ReadFloat(i.get()), -17.0);

  iterator_holder f(Put("f", float_kind::Create()));
  request_type::WriteFloat(f.get(), 3.75);
  EXPECT_DOUBLE_EQ(request_type::ReadFloat(f.get()), 3.75);
  // Reading a float as an integer drops the fraction: 3.75 gives 3, not 4.
  EXPECT_EQ(request_type::ReadInt(f.get()), 3);

  iterator_holder s(Put("s", string_kind::Create()));
  // The length counts the closing NUL: four characters and one more make 5.
  request_type::WriteString(s.get(), "0x20", 5);
  char buffer[8];
  request_type::ReadString(s.get(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0x20");
  // The text is converted with its hexadecimal prefix respected: 0x20 is 2 * 16 = 32.
  EXPECT_EQ(request_type::ReadInt(s.get()), 32);
  // "0x20" needs five bytes with its NUL, so a buffer of 4 is one short.
  EXPECT_EQ(ErrorOf([&] { request_type::ReadString(s.get(), buffer, 4); }), error_type::kBufferTooSmall);

  iterator_holder b(Put("b", bin_kind::Create()));
  request_type::WriteBin(b.get(), "\x01\x02\x03", 3);
  uint8_t bytes[4] = {9, 9, 9, 9};
  // The value has three bytes and the buffer four; the last must keep its 9, which shows that
  // nothing is written past the value.
  request_type::ReadBin(b.get(), bytes, 4);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 9);
  EXPECT_EQ(ErrorOf([&] { request_type::ReadBin(b.get(), bytes, 2); }), error_type::kBufferTooSmall);

  // The generic operations carry the caller's type.
  counted_name stringType(name_type::FromString("string"));
  request_type::Write(i.get(), stringType.get(), "-5", 3);
  EXPECT_EQ(request_type::ReadInt(i.get()), -5);
  request_type::Read(i.get(), stringType.get(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "-5");
  counted_name binType(name_type::FromString("bin"));
  // An int node refuses the bin type in both directions, but with different errors: kTypeNotServed
  // for a read, kTypeNotAccepted for a write. The value is read once more below to show that the
  // refused write left -5 in place.
  EXPECT_EQ(ErrorOf([&] { request_type::Read(i.get(), binType.get(), buffer, 8); }), error_type::kTypeNotServed);
  EXPECT_EQ(ErrorOf([&] { request_type::Write(i.get(), binType.get(), buffer, 8); }), error_type::kTypeNotAccepted);
  EXPECT_EQ(request_type::ReadInt(i.get()), -5);
}

TEST_F(ValueRequestTest, ReadSizePerNode) {
  iterator_holder s(Put("s", string_kind::Make("abc")));
  iterator_holder i(Put("i", int_kind::Make(123456)));
  iterator_holder f(Put("f", float_kind::Make(1.0)));
  iterator_holder t(Put("t", type_kind::Make("object.project")));
  iterator_holder d(Put("d", NewNode<dir_type>()));
  iterator_holder atEnd(dir_->Clone());
  // Steps until Next fails, which leaves the iterator past the last member.
  atEnd->Begin();
  while (atEnd->Next()) {
  }
  // A string's size leaves out the NUL, so a buffer for ReadString needs one byte more than this
  // answer.
  EXPECT_EQ(request_type::ReadSize(s.get()), 3);
  EXPECT_EQ(request_type::ReadSize(i.get()), 4);
  EXPECT_EQ(request_type::ReadSize(f.get()), 8);
  EXPECT_EQ(request_type::ReadSize(t.get()), 14);
  EXPECT_EQ(ErrorOf([&] { request_type::ReadSize(d.get()); }), error_type::kNotSupported);
  // At the end an iterator designates its dir.
  EXPECT_EQ(ErrorOf([&] { request_type::ReadSize(atEnd.get()); }), error_type::kNotSupported);
}

// ReadText is limited by what ReadSize answers for the node. An int answers 4, so "1234" and
// "-123" fit, while "12345" and "-1234" have five characters and fail. A float answers 8:
// "123.4375" just fits, "12345.125" has nine. A bin has a size but does not serve text, and a dir
// already refuses the size request.
TEST_F(ValueRequestTest, ReadTextFitsTheSizeAnswer) {
  struct row {
    const char* what;
    node_kind* node;
    int32_t error;
    const char* text;
  };
  // The table keeps a pointer into this string, so it must outlive the rows and stay unmodified.
  std::string longText(300, 'q');
  const row rows[] = {
      {"int 1234", int_kind::Make(1234), 0, "1234"},
      {"int -123", int_kind::Make(-123), 0, "-123"},
      {"int 12345", int_kind::Make(12345), error_type::kBufferTooSmall, nullptr},
      {"int -1234", int_kind::Make(-1234), error_type::kBufferTooSmall, nullptr},
      {"float 1.5", float_kind::Make(1.5), 0, "1.5"},
      {"float 123.4375", float_kind::Make(123.4375), 0, "123.4375"},
      {"float 12345.125", float_kind::Make(12345.125), error_type::kBufferTooSmall, nullptr},
      {"long string", string_kind::Make(longText.c_str()), 0, longText.c_str()},
      {"empty string", string_kind::Create(), 0, ""},
      {"type", type_kind::Make("object.x"), 0, "object.x"},
      {"bin", bin_kind::Make("ab", 2), error_type::kTypeNotServed, nullptr},
      {"dir", NewNode<dir_type>(), error_type::kNotSupported, nullptr},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one dir, so each node gets a name of its own: n0, n1 and so on.
    std::string name = "n" + std::to_string(n++);
    iterator_holder it(Put(name.c_str(), r.node));
    PString text;
    int32_t error = ErrorOf([&] { text = request_type::ReadText(it.get()); });
    ASSERT_EQ(error, r.error);
    if (r.error == 0) {
      ASSERT_NE(text.text(), nullptr);
      EXPECT_STREQ(text.text(), r.text);
    }
  }
}

// The chain runs from "chain" over "ln" to "target", so a request may pass more than one link. The
// write through "chain" is checked on the target's own iterator, which shows that it changed the
// node itself and not a link.
TEST_F(ValueRequestTest, RequestsFollowLinksToTheirTarget) {
  iterator_holder target(Put("target", int_kind::Make(7)));
  iterator_holder link(Link("ln", "target"));
  iterator_holder chain(Link("chain", "ln"));
  iterator_holder absolute(Link("abs", "/vr/target"));
  EXPECT_EQ(request_type::ReadInt(link.get()), 7);
  EXPECT_EQ(request_type::ReadInt(chain.get()), 7);
  EXPECT_EQ(request_type::ReadInt(absolute.get()), 7);
  EXPECT_EQ(request_type::ReadSize(link.get()), 4);
  request_type::WriteInt(chain.get(), 8);
  EXPECT_EQ(request_type::ReadInt(target.get()), 8);

  // The link operations read the link itself.
  char buffer[16];
  request_type::ReadLinkText(link.get(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "target");
  // "target" has six characters and needs a seventh byte for the NUL.
  EXPECT_EQ(ErrorOf([&] { request_type::ReadLinkText(link.get(), buffer, 6); }), error_type::kBufferTooSmall);
  // The returned path belongs to the caller, who must release it with DeletePath.
  path_type* p = request_type::ReadLinkPath(absolute.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ToString(), "/vr/target");
  DeletePath(p);
  // Sent to a plain node, the link operations get that node's answer.
  EXPECT_EQ(ErrorOf([&] { DeletePath(request_type::ReadLinkPath(target.get())); }), error_type::kTypeNotServed);
}

TEST_F(ValueRequestTest, LinkIntoADirLandsInsideIt) {
  iterator_holder d(Put("d", NewNode<dir_type>()));
  {
    iterator_holder inside(d->Enter());
    counted_name a(name_type::FromString("a"));
    inside->Insert(a.get(), NewNode<dir_type>(), false);
    // The insertion left the iterator on "a", so this enters "a" and "b" lands one level deeper,
    // at d/a/b.
    iterator_holder ain(inside->Enter());
    counted_name b(name_type::FromString("b"));
    ain->Insert(b.get(), string_kind::Make("deep"), false);
  }
  iterator_holder link(Link("to", "d/a/b"));
  char buffer[8];
  request_type::ReadString(link.get(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "deep");
  // A link to "/" reaches the root dir: a dir has no value.
  iterator_holder toRoot(Link("root", "/"));
  EXPECT_EQ(ErrorOf([&] { request_type::ReadSize(toRoot.get()); }), error_type::kNotSupported);
  iterator_holder entered(toRoot->Enter());
  ASSERT_NE(entered.get(), nullptr);
  // Entering the link yields an iterator in the dir it points to, here the root itself.
  EXPECT_EQ(entered->Dir(), db().root());
}

TEST_F(ValueRequestTest, DanglingLinksFailWithNoNode) {
  iterator_holder gone(Link("gone", "nothing/here"));
  // A link to itself has no end to reach. Following it must stop and report the same error as a
  // missing target.
  iterator_holder loop(Link("loop", "loop"));
  for (iterator_type* it : {gone.get(), loop.get()}) {
    EXPECT_EQ(ErrorOf([&] { request_type::ReadInt(it); }), error_type::kNoNode);
    EXPECT_EQ(ErrorOf([&] { request_type::WriteInt(it, 1); }), error_type::kNoNode);
    EXPECT_EQ(ErrorOf([&] { request_type::ReadSize(it); }), error_type::kNoNode);
    EXPECT_EQ(ErrorOf([&] { request_type::ReadText(it); }), error_type::kNoNode);
  }
  char buffer[16];
  // This request does not follow the link, so the text stays readable although the target is
  // missing.
  request_type::ReadLinkText(gone.get(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "nothing/here");
  EXPECT_EQ(ErrorOf([&] { request_type::ReadInt(nullptr); }), error_type::kNoNode);
  // Following the link by hand reports the resolver's own error.
  EXPECT_EQ(ErrorOf([&] { iterator_holder in(gone->Enter()); }), error_type::kNoNode);
}

// Suppression belongs to the iterator a write goes through, not to the node. The watcher sits on
// the target, so it sees writes arriving by either route, and its count shows which of them raised
// a change.
TEST_F(ValueRequestTest, WritesRaiseASetChangeUnlessSuppressed) {
  iterator_holder target(Put("target", int_kind::Make(1)));
  iterator_holder link(Link("ln", "target"));
  counter seen;
  watcher_record* rec = target->WatchMember(&seen);

  request_type::WriteInt(target.get(), 2);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.flags, kChangeSet);

  // Passing false turns notifications off, and passing true further down turns them on again. The
  // value is still written: the count stays at 1 while the node reads 3.
  target->Suppress(false);
  request_type::WriteInt(target.get(), 3);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(request_type::ReadInt(target.get()), 3);

  // Through a suppressed link the write reaches the target through a new iterator: raised.
  link->Suppress(false);
  request_type::WriteInt(link.get(), 4);
  EXPECT_EQ(seen.count, 2);
  EXPECT_EQ(request_type::ReadInt(target.get()), 4);

  // Reads and refused writes raise nothing.
  request_type::ReadInt(link.get());
  // Notifications are switched back on first; otherwise the unchanged count would prove nothing
  // about the refused write.
  target->Suppress(true);
  counted_name binType(name_type::FromString("bin"));
  EXPECT_EQ(ErrorOf([&] { request_type::Write(target.get(), binType.get(), "x", 1); }),
            error_type::kTypeNotAccepted);
  EXPECT_EQ(seen.count, 2);
  // The record refers to the local counter, so it has to go before the counter leaves scope.
  watcher_record::Destroy(rec);
}

TEST_F(ValueRequestTest, VectorOperations) {
  iterator_holder b(Put("b", bin_kind::Create()));
  request_type::InsertBin(b.get(), 0, "ABA", 3);
  EXPECT_EQ(request_type::ReadSize(b.get()), 3);
  // The search starts at index 1, so it passes over the "A" at 0 and finds the one at 2.
  EXPECT_EQ(request_type::FindBin(b.get(), 1, -1, 1, "A", 1), 2);
  EXPECT_EQ(request_type::FindBin(b.get(), 0, -1, 1, "Z", 1), -1);
  EXPECT_EQ(ErrorOf([&] { request_type::FindBin(b.get(), 0, -1, 0, "A", 1); }), error_type::kRangeOutside);
  // Three bytes written at index 1 of "ABA" run past its end and lengthen it to "Axyz". Removing
  // one byte at 0 then leaves "xyz".
  request_type::OverwriteBin(b.get(), 1, "xyz", 3);
  request_type::RemoveBin(b.get(), 0, 1);
  char out[4] = {0, 0, 0, 0};
  // A count of -1 copies through to the end, three bytes here. The NUL that EXPECT_STREQ needs
  // comes from the zeros out was filled with.
  request_type::CheckoutBin(b.get(), 0, out, -1);
  EXPECT_STREQ(out, "xyz");
  request_type::ResizeBin(b.get(), 1);
  EXPECT_EQ(request_type::ReadSize(b.get()), 1);
  EXPECT_EQ(ErrorOf([&] { request_type::ResizeBin(b.get(), -2); }), error_type::kRangeOutside);

  iterator_holder v(Put("v", intvec_kind::Create()));
  const int32_t ints[] = {0, 1, 2, 3};
  request_type::InsertInt(v.get(), -1, ints, 4);
  const int32_t pattern[] = {2, 3};
  EXPECT_EQ(request_type::FindInt(v.get(), 0, -1, 1, pattern, 2), 2);
  // Writing at index 4, the very end, grows the vector from four to six elements; the source may
  // be null. Removing two elements at index 1 then leaves 0, 3 and the two new ones, and the last
  // of these reads as 0.
  request_type::OverwriteInt(v.get(), 4, nullptr, 2);
  EXPECT_EQ(request_type::ReadSize(v.get()), 6);
  request_type::RemoveInt(v.get(), 1, 2);
  int32_t got[4] = {};
  request_type::CheckoutInt(v.get(), 0, got, 4);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 3);
  EXPECT_EQ(got[3], 0);
  request_type::ResizeInt(v.get(), 0);
  EXPECT_EQ(request_type::ReadSize(v.get()), 0);
  // Each vector operation carries its own kind's type.
  EXPECT_EQ(ErrorOf([&] { request_type::InsertInt(b.get(), 0, ints, 1); }), error_type::kTypeNotAccepted);
  // The type is checked even though the count is 0 and nothing would be copied.
  EXPECT_EQ(ErrorOf([&] { request_type::CheckoutBin(v.get(), 0, got, 0); }), error_type::kTypeNotServed);
  EXPECT_EQ(ErrorOf([&] { request_type::InsertBin(v.get(), 0, "a", 1); }), error_type::kTypeNotAccepted);
  // A whole-value read of an intvec is refused.
  EXPECT_EQ(ErrorOf([&] { request_type::ReadBin(v.get(), got, 16); }), error_type::kNotSupported);
}

// Compares reference counts around requests that succeed, that fail in the node, and that fail
// before reaching one because the link dangles. A reference kept on one of these paths would leave
// a count higher than before.
TEST_F(ValueRequestTest, RequestsReleaseTheirTypeReference) {
  iterator_holder i(Put("i", int_kind::Make(1)));
  iterator_holder gone(Link("gone", "nowhere"));
  name_type* intType = *int_kind::TypeObject();
  name_type* stringType = *string_kind::TypeObject();
  // Taken after the nodes exist, so that the comparison covers the requests alone.
  const int32_t intRefs = intType->ref_count();
  const int32_t stringRefs = stringType->ref_count();
  char small[1];
  request_type::ReadInt(i.get());
  request_type::WriteInt(i.get(), 2);
  // Even a one-digit number needs two bytes with its NUL, so this request fails after its type has
  // been set.
  EXPECT_EQ(ErrorOf([&] { request_type::ReadString(i.get(), small, 1); }), error_type::kBufferTooSmall);
  EXPECT_EQ(ErrorOf([&] { request_type::ReadInt(gone.get()); }), error_type::kNoNode);
  EXPECT_EQ(intType->ref_count(), intRefs);
  EXPECT_EQ(stringType->ref_count(), stringRefs);
}

TEST_F(ValueRequestTest, WatchRegistrations) {
  iterator_holder i(Put("i", int_kind::Make(1)));
  iterator_holder d(Put("d", NewNode<dir_type>()));
  iterator_holder link(Link("ln", "d"));
  counter seen;
  // An int has no inside to watch, so the registration fails instead of returning a record.
  EXPECT_EQ(ErrorOf([&] { request_type::WatchDirAt(i.get(), &seen); }), error_type::kNotEnterable);

  // Watching the dir through a link: an insertion into the dir is delivered.
  watcher_record* rec = request_type::WatchDirAt(link.get(), &seen);
  ASSERT_NE(rec, nullptr);
  {
    // The insertion goes through an iterator on the dir itself, not through the link, so the watch
    // must have been placed on the link's target.
    iterator_holder inside(d->Enter());
    counted_name x(name_type::FromString("x"));
    inside->Insert(x.get(), int_kind::Make(5), true);
  }
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.flags, kChangeNew);
  watcher_record::Destroy(rec);

  counter member;
  watcher_record* mrec = request_type::WatchMemberAt(i.get(), &member);
  request_type::WriteInt(i.get(), 9);
  EXPECT_EQ(member.count, 1);
  watcher_record::Destroy(mrec);
}

TEST_F(ValueRequestTest, AnonymousMembersAreReachedByPosition) {
  iterator_holder a(Put("list", anonymous_kind::Create()));
  {
    iterator_holder inside(a->Enter());
    for (int32_t v : {10, 20, 30}) {
      // The list does not use the names given: three insertions under "same" make three members
      // instead of clashing. The iterator moves along with each insertion, which gives the order
      // 10, 20, 30.
      counted_name ignored(name_type::FromString("same"));
      inside->Insert(ignored.get(), int_kind::Make(v), false);
    }
  }
  struct row {
    const char* link;
    int32_t value;
  };
  // Numbers count from 0. "." gives the last member, 30, "-1" the one before it, 20, and "#<" the
  // first, 10.
  const row rows[] = {{"list/0", 10}, {"list/1", 20}, {"list/.", 30}, {"list/-1", 20}, {"list/#<", 10}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.link);
    std::string name = "l" + std::to_string(n++);
    iterator_holder l(Link(name.c_str(), r.link));
    EXPECT_EQ(request_type::ReadInt(l.get()), r.value);
  }
  // Three members fill positions 0 to 2, so 3 lies one past the end. The link does not fall back
  // to the last member.
  iterator_holder past(Link("past", "list/3"));
  EXPECT_EQ(ErrorOf([&] { request_type::ReadInt(past.get()); }), error_type::kNoNode);
}
