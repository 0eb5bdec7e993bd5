/*
 * Builds the menu tree and reports caption and check changes only when the value differs. An item
 * adds itself to its parent on construction, so items stand in construction order.
 */
#include "platform/runtime/menu.h"

namespace pictavo {

Menu::Menu(Form& form, std::string name, Menu* parent) : Control(form, std::move(name)), parent_(parent) {
  if (parent_) parent_->items_.push_back(this);
}

void Menu::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Changed(Aspect::Caption);
}

void Menu::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  Changed(Aspect::Value);
}

// Keeps the item order; separators stay in while they are visible.
std::vector<Menu*> Menu::VisibleItems() const {
  std::vector<Menu*> visible;
  for (Menu* item : items_)
    if (item->Visible()) visible.push_back(item);
  return visible;
}

std::optional<Value> Menu::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Caption") return Value(caption_);
  if (name == "Checked") return Value(checked_);
  return Control::Property(name, index);
}

}  // namespace pictavo
