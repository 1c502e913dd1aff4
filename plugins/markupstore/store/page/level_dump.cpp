// level_dump.cpp — the page level's debug listing and the markup notation of its records.
//
// The listing shows the level's five containers in the order a reader follows the references:
// markup records, the attribute records they use through their lists, the lists, then the
// strings both kinds of record point to. The notation functions read records through the
// read-only references, so printing never changes a use count.
#include "level_dump.h"

#include "base/pstring.h"
#include "byte_stream.h"
#include "page_records.h"

namespace parser_sym_ns {

namespace {

// What a name or text shows when its entry cannot be read (index 0 included).
constexpr const char* kUnreadable = "**error**";

void Put(DbgStream& stream, const char* text) { Dbg_PutString(stream, text); }

// The text of a string-vector entry as one item.
void PutEntry(DbgStream& stream, T_SymVector& vector, int32_t index) {
  const PString text = vector.GetString(index, kUnreadable);
  Put(stream, text.text() != nullptr ? text.text() : "");
}

// The name of a "<?" or "<%" block: a blank stands for a block without one, so that "<? x?>"
// still shows where the name would be.
void PutBlockName(DbgStream& stream, const T_MarkupRef& ref) {
  if (ref.name == 0) {
    Put(stream, " ");
  } else {
    PutEntry(stream, ref.level->Names(), ref.name);
  }
}

// args (ID): the attribute list behind a blank, and the ID in brackets, each only when set.
void PutArgumentsAndId(DbgStream& stream, const T_MarkupRef& ref) {
  if (ref.attributes != 0) {
    Put(stream, " ");
    Dbg_PutAttributeList(stream, *ref.level, ref.attributes);
  }
  if (ref.id != 0) {
    Put(stream, "(");
    Dbg_PutInt(stream, ref.id);
    Put(stream, ")");
  }
}

// A tag: opening, the name, args (ID) and closing.
void PutTag(DbgStream& stream, const T_MarkupRef& ref, const char* open, const char* close) {
  Put(stream, open);
  PutEntry(stream, ref.level->Names(), ref.name);
  PutArgumentsAndId(stream, ref);
  Put(stream, close);
}

// A "<?" or "<%" block: as a tag, with a blank for a missing name.
void PutBlock(DbgStream& stream, const T_MarkupRef& ref, const char* open, const char* close) {
  Put(stream, open);
  PutBlockName(stream, ref);
  PutArgumentsAndId(stream, ref);
  Put(stream, close);
}

// A text-carrying record of types 4 to 7: its text between the type's brackets.
void PutText(DbgStream& stream, const T_MarkupRef& ref, const char* open, const char* close) {
  if (open[0] != '\0') Put(stream, open);
  PutEntry(stream, ref.level->Texts(), ref.text);
  if (close[0] != '\0') Put(stream, close);
}

}  // namespace

DbgStream& Dbg_PutMarkup(DbgStream& stream, const T_MarkupRef& ref) {
  if (ref.index == 0 || ref.level == nullptr) {
    Put(stream, "bmtx_handle(NULL) ");
    return stream;
  }

  const int32_t type = ref.RowType();
  // The notes come first, so that the notation below still shows what the record holds.
  if (IsTagRow(type)) {
    if (ref.name == 0) Put(stream, "**missing tag***\n");
    if (ref.text != 0) Put(stream, "**tag with text***\n");
  } else if (type >= RowText && type <= RowTripleBangBlock) {
    if (ref.text == 0) Put(stream, "**missing text***\n");
    if (ref.name != 0) Put(stream, "**text with tag***\n");
    if (ref.attributes != 0) Put(stream, "**text with args***\n");
  }

  switch (type) {
    case RowStartTag:
      PutTag(stream, ref, "<", ">");
      break;
    case RowEndTag:
      PutTag(stream, ref, "</", ">");
      break;
    case RowEmptyTag:
      PutTag(stream, ref, "<", "/>");
      break;
    case RowText:
      PutText(stream, ref, "", "");
      break;
    case RowComment:
      PutText(stream, ref, "<!--", "-->");
      break;
    case RowBangBlock:
      PutText(stream, ref, "<!", ">");
      break;
    case RowTripleBangBlock:
      PutText(stream, ref, "<!!!", ">");
      break;
    case RowQuestionBlock:
    case RowQuestionBlockAlt:
      PutBlock(stream, ref, "<?", "?>");
      break;
    case RowArguments:
    case RowArgumentsAlt:
      PutArgumentsAndId(stream, ref);
      break;
    case RowPercentBlock:
      PutBlock(stream, ref, "<%", "%>");
      break;
    case RowBracketBlock:
      Put(stream, "[");
      PutEntry(stream, ref.level->Texts(), ref.text);
      PutArgumentsAndId(stream, ref);
      Put(stream, "]");
      break;
    default:
      // The type is read from the page's store, so any byte value can turn up here.
      Put(stream, "**unknown type*** ");
      Dbg_PutInt(stream, type);
      Put(stream, "\n");
      break;
  }
  return stream;
}

DbgStream& Dbg_PutAttributeList(DbgStream& stream, T_HtmlLevel& level, int32_t list) {
  if (list == 0) {
    Put(stream, "avec_handle(NULL) ");
    return stream;
  }
  T_SymHandleTable& lists = level.AttributeLists();
  if (lists.OpenCount(list) < 1) {
    Put(stream, "avec_handle wrong open count\n");
    return stream;
  }
  const int32_t length = lists.Length(list);
  for (int32_t j = 0; j < length; ++j) {
    if (j > 0) Put(stream, " ");
    int32_t attribute = 0;
    if (!lists.GetValues(list, j, &attribute, 1)) attribute = 0;
    Dbg_PutAttribute(stream, T_AttributeRef(&level, attribute));
  }
  return stream;
}

DbgStream& Dbg_PutAttribute(DbgStream& stream, const T_AttributeRef& ref) {
  if (ref.index == 0 || ref.level == nullptr) {
    Put(stream, "amtx_handle(NULL) ");
    return stream;
  }
  T_SymVector& names = ref.level->Names();
  T_SymVector& texts = ref.level->Texts();
  const int32_t type = ref.AttributeType();
  switch (type) {
    case AttrName:
      if (ref.name == 0) Put(stream, "**missing name***\n");
      if (ref.value != 0) Put(stream, "**name with content***\n");
      PutEntry(stream, names, ref.name);
      break;
    case AttrEncoded:
    case AttrRaw:
      if (ref.name == 0) Put(stream, "**missing name***\n");
      if (ref.value == 0) Put(stream, "**missing content***\n");
      PutEntry(stream, names, ref.name);
      Put(stream, "=");
      PutEntry(stream, texts, ref.value);
      break;
    case AttrRawText:
    case AttrEncodedText:
      if (ref.value == 0) Put(stream, "**missing content***\n");
      PutEntry(stream, texts, ref.value);
      break;
    default:
      // As for markup records: a stored type may be any byte value.
      Put(stream, "**unknown arg-type*** ");
      Dbg_PutInt(stream, type);
      Put(stream, "\n");
      break;
  }
  return stream;
}

DbgStream& T_HtmlLevel::Dump(DbgStream& stream) {
  using parser_html_ns::Debug_Printf;
  Debug_Printf(stream, "*** Big-Matrix:  ---------------------------------\n");
  Debug_Printf(stream, "              Type     Tag      Text     Arg      ID\n");
  markups_.Dump(stream);
  Debug_Printf(stream, "\n");

  Debug_Printf(stream, "*** Arg-Matrix: ----------------------------------\n");
  Debug_Printf(stream, "              Type     Name     Content\n");
  attributes_.Dump(stream);
  Debug_Printf(stream, "\n");

  Debug_Printf(stream, "*** Arg-Vector: [Arg] ----------------------------\n");
  lists_.Dump(stream);
  Debug_Printf(stream, "\n");

  Debug_Printf(stream, "*** Names: [Tag, Name] ---------------------------\n");
  names_.Dump(stream);
  Debug_Printf(stream, "\n");

  Debug_Printf(stream, "*** Strings: [Text, Content] ---------------------\n");
  texts_.Dump(stream);
  Debug_Printf(stream, "\n");
  return stream;
}

}  // namespace parser_sym_ns
