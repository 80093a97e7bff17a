// The drop-down list and its open list, a borderless top-level window that holds the mouse
// capture while it is open.
#include "ui/combo_box.h"

#include <algorithm>

#include "ui/classic_look.h"

namespace qm::ui {

namespace {
constexpr int kArrowButtonWidth = 17;  // the width of a scroll bar's arrow button
constexpr int kTextInset = 3;

// Measured with a fresh Dc and the given font, so it needs no window; ClosedHeight uses it as a
// static.
int LineHeight(const FontSpec& font) {
  Dc dc;
  dc.SelectFont(font);
  return dc.GetTextMetrics().height;
}

// A small black triangle pointing down, centred in rect.
void DrawDownArrow(Dc& dc, const WinRect& rect, COLORREF colour) {
  // cy sits one pixel above the centre. The rows narrow from 7 pixels (row 0: cx-3 to cx+3) to 1
  // pixel (row 3: cx).
  const int cx = rect.left + rect.Width() / 2;
  const int cy = rect.top + rect.Height() / 2 - 1;
  for (int row = 0; row < 4; ++row) {
    dc.FillSolidRect({cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, colour);
  }
}
}  // namespace

// The open list: one line per entry, the entry under the cursor highlighted.
class ComboBox::DropList : public Window {
 public:
  // hot_ starts at the current selection, so the list opens with the selected entry highlighted.
  explicit DropList(ComboBox& owner) : owner_(owner), hot_(owner.GetCurSel()) {}

  bool Open() {
    const WinRect box = owner_.GetWindowRect();
    const int lineHeight = LineHeight(owner_.GetFont());
    // Every entry is shown: the list grows to fit instead of scrolling.
    const int height = std::max(owner_.GetCount(), 1) * lineHeight + 2;
    CreateParams params;
    params.className = "ComboLBox";
    // In screen coordinates, directly under the closed box and as wide as it.
    params.rect = {box.left, box.bottom, box.right, box.bottom + height};
    params.visible = false;
    params.topmost = true;
    if (!Create(params)) return false;
    SetFont(owner_.GetFont(), false);
    lineHeight_ = lineHeight;
    // The list does not take the activation from the dialog.
    ShowWindow(kSwShowNoActivate);
    // The capture sends every click, inside or outside, to this list, so OnLButtonDown can close
    // the list on a click elsewhere.
    SetCapture();
    return true;
  }

 protected:
  void OnPaint(Dc& dc) override {
    const WinRect client = GetClientRect();
    dc.FillSolidRect(client, kWindowColour);
    dc.FrameRect(client, kBlack);
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    for (int i = 0; i < owner_.GetCount(); ++i) {
      // Entries start one pixel in, clear of the frame. Entry i covers y from 1+i*h to 1+(i+1)*h.
      const WinRect line{1, 1 + i * lineHeight_, client.right - 1, 1 + (i + 1) * lineHeight_};
      const bool hot = i == hot_;
      if (hot) dc.FillSolidRect(line, kHighlightColour);
      dc.SetTextColor(hot ? kWhite : kBlack);
      dc.DrawText(owner_.GetLBText(i), {line.left + 2, line.top, line.right, line.bottom},
                  kDtLeft | kDtVCenter | kDtSingleLine);
    }
  }
  void OnMouseMove(std::uint32_t flags, WinPoint point) override {
    const int at = EntryAt(point);
    // Moves off the entries keep the last highlight.
    if (at >= 0 && at != hot_) {
      hot_ = at;
      Invalidate(true);
    }
  }
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override {
    // A click outside the list closes it and changes nothing.
    const int at = EntryAt(point);
    if (at >= 0) {
      owner_.ChooseEntry(at);
    } else {
      owner_.ShowDropDown(false);
    }
  }
  void OnCaptureChanged(Window* gaining) override {
    // Any other window taking the capture closes the list.
    if (gaining != this) owner_.ShowDropDown(false);
  }

 private:
  int EntryAt(WinPoint point) const {
    // For example, with 13-pixel lines y=14 gives (14-1)/13 = 1, the second entry. Points outside
    // the client area or below the last entry give -1.
    if (!GetClientRect().Contains(point.x, point.y) || lineHeight_ <= 0) return -1;
    const int at = (point.y - 1) / lineHeight_;
    return at >= 0 && at < owner_.GetCount() ? at : -1;
  }

  ComboBox& owner_;
  int hot_;
  int lineHeight_ = 13;
};

ComboBox::ComboBox() = default;

ComboBox::~ComboBox() {
  // The open list goes before the box's own window.
  list_.reset();
  DestroyWindow();
}

// One line of text plus 8 pixels for the box's edges.
int ComboBox::ClosedHeight(const FontSpec& font) { return LineHeight(font) + 8; }

int ComboBox::AddString(const std::string& text) {
  items_.push_back(text);
  Invalidate(true);
  // Entries are only appended, so the new one is always last.
  return GetCount() - 1;
}

void ComboBox::ResetContent() {
  items_.clear();
  // Emptying the list also clears the selection.
  selection_ = -1;
  Invalidate(true);
}

std::string ComboBox::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? items_[index] : std::string();
}

bool ComboBox::SetCurSel(int index) {
  const bool valid = index >= 0 && index < GetCount();
  // Any index out of range, such as -5 or GetCount(), becomes -1. Repaint only on a real change.
  const int selection = valid ? index : -1;
  if (selection != selection_) {
    selection_ = selection;
    Invalidate(true);
  }
  return valid;
}

void ComboBox::ShowDropDown(bool show) {
  // Asking for the state already in place does nothing, not even a repaint.
  if (show == GetDroppedState()) return;
  if (show) {
    auto list = std::make_unique<DropList>(*this);
    // list_ is set only after Open succeeds, so GetDroppedState stays false when creation fails.
    if (list->Open()) list_ = std::move(list);
  } else {
    // The list may be closing from inside one of its own handlers: it is destroyed once
    // that handler has returned.
    std::unique_ptr<DropList> closing = std::move(list_);
    if (closing) {
      closing->DestroyWindow();
      // The closed list is parked in closed_ rather than deleted here; OnPaint frees it.
      closed_.push_back(std::move(closing));
    }
  }
  Invalidate(true);
}

void ComboBox::ChooseEntry(int index) {
  SetCurSel(index);
  // Closing before notifying lets the parent see the list already closed.
  ShowDropDown(false);
  NotifySelChange();
}

void ComboBox::NotifySelChange() {
  if (Parent() == nullptr) return;
  // Control id in the low 16 bits, the notification in the high 16, and the box's handle as the
  // last parameter.
  Parent()->SendMessage(kWmCommand,
                        static_cast<std::uintptr_t>(ControlId() & 0xFFFF) |
                            (static_cast<std::uintptr_t>(kCbnSelChange) << 16),
                        static_cast<std::intptr_t>(Handle()));
}

void ComboBox::OnPaint(Dc& dc) {
  // Frees the lists closed earlier; by the time a paint runs, none of their handlers is still on
  // the stack.
  closed_.clear();
  const WinRect client = GetClientRect();
  const bool enabled = IsWindowEnabled();
  dc.FillSolidRect(client, enabled ? kWindowColour : kFaceColour);
  DrawSunkenEdge(dc, client);
  // The arrow button sits inside the two-pixel sunken edge, at the right.
  const WinRect arrow{client.right - 2 - kArrowButtonWidth, client.top + 2, client.right - 2,
                      client.bottom - 2};
  dc.FillSolidRect(arrow, kFaceColour);
  DrawRaisedEdge(dc, arrow);
  DrawDownArrow(dc, arrow, enabled ? kBlack : kGrayTextColour);
  dc.SelectFont(GetFont());
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(enabled ? kBlack : kGrayTextColour);
  dc.DrawText(GetLBText(selection_), {client.left + kTextInset, client.top, arrow.left, client.bottom},
              kDtLeft | kDtVCenter | kDtSingleLine);
}

void ComboBox::OnLButtonDown(std::uint32_t flags, WinPoint point) {
  SetFocus();
  // A click on the box opens the list or, when it is open, closes it.
  ShowDropDown(!GetDroppedState());
}

void ComboBox::OnKeyDown(int vk) {
  if (vk != kVkUp && vk != kVkDown) return;
  // With no selection (-1), both Up and Down land on the first entry. At either end the index
  // stays the same and nothing happens.
  const int next = std::clamp(selection_ + (vk == kVkDown ? 1 : -1), 0, GetCount() - 1);
  if (GetCount() == 0 || next == selection_) return;
  SetCurSel(next);
  NotifySelChange();
}

}  // namespace qm::ui
