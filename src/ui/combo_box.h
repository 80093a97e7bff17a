// The drop-down list: a closed box that shows the selected entry, and a list of every entry
// that opens below it on a click and closes when the user picks one or clicks elsewhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/window.h"

namespace qm::ui {

class ComboBox : public Window {
 public:
  bool IsTabStop() const override { return true; }
  ComboBox();
  ~ComboBox() override;

  // Height of the closed box for a font: one line of text with the box's edges.
  static int ClosedHeight(const FontSpec& font);
  // Height of the box with the list dropped down, as the dialog template gives it.
  void SetDroppedHeight(int height) { droppedHeight_ = height; }
  int DroppedHeight() const { return droppedHeight_; }

  // Appends an entry; returns its index.
  int AddString(const std::string& text);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  // The entry's text; empty for an index outside the list.
  std::string GetLBText(int index) const;
  // The selected entry, -1 when none is.
  int GetCurSel() const { return selection_; }
  // Selects an entry without telling the parent. An index outside the list clears the
  // selection and returns false, as the window system's list does.
  bool SetCurSel(int index);

  // Opens or closes the list.
  void ShowDropDown(bool show);
  bool GetDroppedState() const { return list_ != nullptr; }
  // The user's choice of an entry in the open list: selects it, closes the list and tells
  // the parent (kCbnSelChange).
  void ChooseEntry(int index);

 protected:
  void OnPaint(Dc& dc) override;
  bool OnEraseBkgnd(Dc& dc) override { return true; }
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override;
  // Up and down move the selection by one entry and tell the parent.
  void OnKeyDown(int vk) override;

 private:
  class DropList;
  void NotifySelChange();

  std::vector<std::string> items_;
  int selection_ = -1;
  int droppedHeight_ = 0;
  std::unique_ptr<DropList> list_;
  std::vector<std::unique_ptr<DropList>> closed_;  // closed lists, freed at the next paint
};

}  // namespace qm::ui
