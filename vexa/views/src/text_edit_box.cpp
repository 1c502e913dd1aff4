// text_edit_box.cpp — the language chooser above the text editor.
#include "views/text_edit_box.h"

#include "gui/subwin.h"

namespace {

// The program's pointing hand, shown over markers and line breaks.
constexpr uint16_t kHandCursor = 1;

}  // namespace

T_TextEditBox::T_TextEditBox(T_Application* owner, IDC_GuiInterface* parent)
    : IDC_GroupGuiInterface(parent, true), owner_(owner), chooser_(owner, this, true), editor_(this) {
  layout().spacing = 4;
  chooser_.select = IDC_Callback{&T_TextEditBox::LanguageChosen, this};
  chooser_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  // The chooser keeps its height; the editor takes the room.
  if (IDC_LayoutEntry* entry = layout().Find(&chooser_)) entry->weight = 0.0f;
  editor_.contextMenuCallback = IDC_Callback{&T_TextEditBox::ContextMenuAsked, this};
  editor_.hints().prefWidthChars = 30;
  editor_.hints().prefHeightLines = 2;
  editor_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED | IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  editor_.frameKind = IDC_FRAME_SUNKEN;
  editor_.SetExtraCursor(editor_.MakeCursor(kHandCursor));
}

// The members go in reverse order: the editor, then the chooser, then the group.
T_TextEditBox::~T_TextEditBox() = default;

void T_TextEditBox::SetContent(parser_sym_ns::T_SymBlockPtr block) { editor_.SetContent(std::move(block)); }

parser_sym_ns::T_SymBlockBase* T_TextEditBox::GetContent() { return editor_.GetContent(); }

parser_sym_ns::T_SymBlockPtr T_TextEditBox::TakeContent() { return editor_.TakeContent(); }

bool T_TextEditBox::Raise(const T_BoxCallback& callback) {
  const IDC_Event event{callback.key, this, 0};
  return callback.callback.Raise(&event);
}

bool T_TextEditBox::LanguageChosen(void* context, const IDC_Event*) {
  auto* box = static_cast<T_TextEditBox*>(context);
  return box->Raise(box->languageCallback);
}

bool T_TextEditBox::ContextMenuAsked(void* context, const IDC_Event*) {
  auto* box = static_cast<T_TextEditBox*>(context);
  return box->Raise(box->contextMenuCallback);
}
