#pragma once
// A window as the program refers to it: the first reference loads it (its
// Form_Load runs); after an unload the next reference starts it afresh.
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/form.h"

namespace pictavo {

class Runtime;

class FormSlotBase {
 public:
  FormSlotBase(Runtime& runtime, std::string name);
  virtual ~FormSlotBase();
  FormSlotBase(const FormSlotBase&) = delete;
  FormSlotBase& operator=(const FormSlotBase&) = delete;

  const std::string& Name() const { return name_; }
  // The loaded window, or null; never loads.
  Form* Peek() const { return form_.get(); }
  Form& Reference();

 protected:
  virtual std::unique_ptr<Form> Create() = 0;

 private:
  friend class Runtime;
  std::unique_ptr<Form> Release() { return std::move(form_); }

  Runtime& runtime_;
  std::string name_;
  std::unique_ptr<Form> form_;
};

template <typename T>
class FormSlot : public FormSlotBase {
 public:
  using Factory = std::function<std::unique_ptr<T>()>;
  FormSlot(Runtime& runtime, std::string name, Factory factory)
      : FormSlotBase(runtime, std::move(name)), factory_(std::move(factory)) {}

  T& operator()() { return static_cast<T&>(Reference()); }
  T* operator->() { return &(*this)(); }
  T* Loaded() const { return static_cast<T*>(Peek()); }

 protected:
  std::unique_ptr<Form> Create() override { return factory_(); }

 private:
  Factory factory_;
};

}  // namespace pictavo
