// text_editor.cpp — the text editor gadget and its core.
#include "editor/text_editor.h"

#include <climits>
#include <new>
#include <string>
#include <utility>

#include "base/allocator.h"
#include "editor/clipboard_text.h"
#include "gui/clipboard.h"
#include "ogs/event.h"
#include "win32/clipboard.h"

// The core: the gadget's context listener. Counted, so that an event delivery that still holds it
// when the callback closed the gadget's window finds a core without gadget instead of freed
// memory; the gadget's own hold is its last one in the usual case.
class IDC_TextEditor::Core final : public ogs_ns::InputListener {
 public:
  explicit Core(IDC_TextEditor* gadget) : gadget_(gadget) {
    IDC_Clipboard::Create(&clipboard_);
    if (clipboard_ == nullptr) throw OutOfMemoryError();
    try {
      editor_ = new T_MarkupEditor(gadget->GetCanvas(), Clone());
    } catch (...) {
      clipboard_->Release();
      throw;
    }
  }
  ~Core() override { Detach(); }

  /// The gadget goes: the editor (which holds one of the core's holds) and the clipboard object
  /// with it.
  void Detach() {
    T_MarkupEditor* editor = editor_;
    editor_ = nullptr;
    delete editor;
    if (clipboard_ != nullptr) clipboard_->Release();
    clipboard_ = nullptr;
    gadget_ = nullptr;
  }

  void Release() override {
    if (--count_ == 0) delete this;
  }
  Owned<ogs_ns::InputListener> Clone() const override {
    ++count_;
    return Owned<ogs_ns::InputListener>(const_cast<Core*>(this));
  }

  /// A right click: the caret goes under the pointer unless text is selected, the window is
  /// brought up to date, and the gadget's callback answers.
  bool ContextMenu(ogs_ns::Event* event) override {
    if (gadget_ == nullptr || editor_ == nullptr) return false;
    editor_->DropIndicatorFigure();
    const ogs_ns::Point* position = event != nullptr ? event->GetPosition() : nullptr;
    if (!editor_->selection().IsActive() && position != nullptr && editor_->content() != nullptr) {
      const T_CellRef ref = editor_->HitTest(*position, editor_->cells().end());
      if (ref.valid) editor_->SetCaret(ref);
    }
    gadget_->Flush();
    const IDC_Event raised{gadget_->key, gadget_, 0};
    return gadget_->contextMenuCallback.Raise(&raised);
  }

  T_MarkupEditor* editor() const { return editor_; }
  IDC_Clipboard* clipboard() const { return clipboard_; }
  bool readOnly = false;

 private:
  IDC_TextEditor* gadget_;
  T_MarkupEditor* editor_ = nullptr;
  IDC_Clipboard* clipboard_ = nullptr;
  mutable int32_t count_ = 1;
};

namespace {

// Pasted text with each lone carriage return as a line end: a carriage return is no character a
// page could show, and the editor breaks lines only at line feeds.
std::string LineEnds(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\r' && p[1] != '\n') {
      out.push_back('\n');
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

}  // namespace

IDC_TextEditor::IDC_TextEditor(IDC_GuiInterface* parent) : IDC_PaintView(parent), core_(nullptr) {
  core_ = new (std::nothrow) Core(this);
  if (core_ == nullptr) throw OutOfMemoryError();
  hints().prefWidthChars = 20;
  hints().prefHeightLines = 10;
  flags |= IDC_SUBWIN_VSCROLL | IDC_SUBWIN_DBLCLKS | IDC_SUBWIN_LEFT | IDC_SUBWIN_TOP;
  flags &= ~(IDC_SUBWIN_RIGHT | IDC_SUBWIN_BOTTOM);
}

IDC_TextEditor::~IDC_TextEditor() {
  core_->Detach();
  core_->Release();
}

T_MarkupEditor& IDC_TextEditor::editor() { return *core_->editor(); }

bool IDC_TextEditor::Realize() {
  const bool made = IDC_PaintView::Realize();
  if (!made) return made;
  T_MarkupEditor& e = editor();
  const int32_t height = GetTextHeight();
  if (height > 0 && height != e.textHeight()) {
    e.SetTextHeight(height);
    // A line laid out before the window existed follows the new line pitch.
    if (e.content() != nullptr) {
      e.Relayout();
      e.UpdateExtent();
    }
  }
  SetTickInterval(0.1);
  return made;
}

bool IDC_TextEditor::Unrealize() { return IDC_PaintView::Unrealize(); }

void IDC_TextEditor::SetContent(parser_sym_ns::T_SymBlockPtr block) {
  ogs_ns::Win32Canvas* canvas = GetCanvas();
  T_MarkupEditor& e = editor();
  canvas->SetUpdatesEnabled(false);
  e.SetContent(std::move(block));
  if (e.content() != nullptr) e.UpdateExtent();
  // A hidden view keeps its updates off.
  canvas->SetUpdatesEnabled(record().shown);
  SyncCanvas(true);
}

parser_sym_ns::T_SymBlockBase* IDC_TextEditor::GetContent() { return editor().content(); }

parser_sym_ns::T_SymBlockPtr IDC_TextEditor::TakeContent() {
  parser_sym_ns::T_SymBlockPtr block = editor().TakeContent();
  SyncCanvas(true);
  return block;
}

void IDC_TextEditor::ReplaceContent(parser_sym_ns::T_SymBlockPtr block) {
  if (core_->readOnly) return;
  T_MarkupEditor& e = editor();
  if (e.content() == nullptr) {
    SetContent(std::move(block));
    return;
  }
  e.ReplaceContent(std::move(block));
}

bool IDC_TextEditor::Undo() { return !core_->readOnly && editor().Undo(); }

bool IDC_TextEditor::Redo() { return !core_->readOnly && editor().Redo(); }

bool IDC_TextEditor::CanUndo() { return !core_->readOnly && editor().CanUndo(); }

bool IDC_TextEditor::CanRedo() { return !core_->readOnly && editor().CanRedo(); }

void IDC_TextEditor::SetReadOnly(bool readOnly) {
  core_->readOnly = readOnly;
  editor().SetReadOnly(readOnly);
  SyncCanvas(true);
}

bool IDC_TextEditor::IsReadOnly() const { return core_->readOnly; }

bool IDC_TextEditor::Cut() {
  T_MarkupEditor& e = editor();
  if (e.content() == nullptr) return true;
  PString text = core_->readOnly ? e.Copy() : e.Cut();
  ogs_ns::PutClipboardTextWithPieces(core_->clipboard(), text.text(), UINT_MAX);
  return true;
}

bool IDC_TextEditor::Copy() {
  T_MarkupEditor& e = editor();
  if (e.content() == nullptr) return true;
  PString text = e.Copy();
  ogs_ns::PutClipboardTextWithPieces(core_->clipboard(), text.text(), UINT_MAX);
  return true;
}

bool IDC_TextEditor::Paste() {
  if (core_->readOnly) return false;
  T_MarkupEditor& e = editor();
  if (e.content() == nullptr) return true;
  PString text = ogs_ns::GetClipboardTextWithPieces(core_->clipboard());
  e.ReplaceSelection(LineEnds(text.text() != nullptr ? text.text() : "").c_str());
  return true;
}

void IDC_TextEditor::SelectNone() { editor().SelectNone(); }

void IDC_TextEditor::SelectAll() { editor().SelectAll(); }

int32_t IDC_TextEditor::GetCaretOffset() { return editor().CaretOffset(); }

void IDC_TextEditor::SetSelection(int32_t offset, int32_t count) { editor().SelectOffsets(offset, count); }

PString IDC_TextEditor::GetSelectedText() {
  PString text(DefaultAllocator, "");
  if (editor().selection().IsActive()) text = editor().Copy();
  if (text.text() == nullptr) text = "";
  return text;
}

bool IDC_TextEditor::ReplaceSelection(const char* text) {
  T_MarkupEditor& e = editor();
  if (core_->readOnly || !e.selection().IsActive() || e.content() == nullptr) return false;
  e.ReplaceSelection(text != nullptr ? text : "");
  return true;
}

void IDC_TextEditor::UpdateNow() { Flush(); }

bool IDC_TextEditor::CanCut() { return !core_->readOnly && editor().selection().IsActive(); }

bool IDC_TextEditor::CanCopy() { return editor().selection().IsActive(); }

bool IDC_TextEditor::HasSelection() { return editor().selection().IsActive(); }

bool IDC_TextEditor::CanPaste() {
  if (core_->readOnly) return false;
  IDC_ClipboardProbe* probe = nullptr;
  core_->clipboard()->NewProbe(&probe);
  if (probe == nullptr) return false;
  // Text only in UTF-16 (characters the code page lacks) can be pasted too.
  const bool text = probe->HasFormat(IDC_CLIP_TEXT) ||
                    (probe->isOpen() && IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE);
  probe->Release();
  return text;
}

bool IDC_TextEditor::IsAllSelected() { return editor().IsAllSelected(); }

void IDC_TextEditor::SetExtraCursor(Owned<ogs_ns::Cursor> cursor) { editor().extraCursor() = std::move(cursor); }

void IDC_TextEditor::KeyboardMenuPoint(POINT* client) {
  T_MarkupEditor& e = editor();
  const parser_sym_ns::T_SymRangeBase& s = e.selection();
  const bool moving = s.IsActive();
  const T_CellRef ref = e.FindCellExact(moving ? s.EndIndex() : s.BeginIndex(), moving ? s.EndOffset() : s.BeginOffset());
  int32_t x = e.leftMargin();
  int32_t y = e.topMargin();
  if (ref.valid && ref.cell != e.cells().end()) {
    x = ref.cell->x;
    y = ref.cell->y;
  } else if (e.cells().count() > 0) {
    const T_CharCell& last = *(e.cells().end() - 1);
    x = last.x + last.width;
    y = last.y;
  }
  // On the caret's text, in client coordinates.
  const ogs_ns::Point* origin = record().GetOrigin();
  client->x = x + origin->GetX() + 1;
  client->y = y + e.textHeight() / 2 + origin->GetY();
}
