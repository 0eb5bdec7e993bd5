#pragma once
// A menu or menu item of a window: in the menu bar, under another item, or
// held only to be opened as a pop-up. "-" as caption makes a separator.
#include <vector>

#include "platform/runtime/control.h"

namespace pictavo {

class Menu : public Control {
 public:
  Menu(Form& form, std::string name, Menu* parent = nullptr);
  const char* Kind() const override { return "Menu"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool IsSeparator() const { return caption_ == "-"; }
  Menu* ParentMenu() const { return parent_; }
  const std::vector<Menu*>& Items() const { return items_; }
  std::vector<Menu*> VisibleItems() const;

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  std::string caption_;
  bool checked_ = false;
  Menu* parent_;
  std::vector<Menu*> items_;
};

}  // namespace pictavo
