/*
 * Declares a component that holds the settings for the platform's dialogs and has no window of its
 * own. A program sets the properties, calls one of the Show methods and reads the choice back from
 * the same properties.
 */
#pragma once
// The common dialog component: colour, save and help. Its properties keep
// their values from one use to the next.
#include <cstdint>

#include "platform/runtime/control.h"

namespace pictavo {

class CommonDialog : public Control {
 public:
  // Hidden from the start, as there is nothing to draw; for the same reason the setters below
  // store their values without calling Changed.
  CommonDialog(Form& form, std::string name) : Control(form, std::move(name)) { SetVisible(false); }
  const char* Kind() const override { return "CommonDialog"; }

  bool CancelError() const { return cancelError_; }
  void SetCancelError(bool v) { cancelError_ = v; }
  int32_t Flags() const { return flags_; }
  void SetFlags(int32_t v) { flags_ = v; }
  int32_t GetColor() const { return color_; }
  void SetColor(int32_t v) { color_ = v; }
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& v) { filter_ = v; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& v) { fileName_ = v; }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& v) { helpFile_ = v; }
  int32_t HelpCommand() const { return helpCommand_; }
  void SetHelpCommand(int32_t v) { helpCommand_ = v; }

  // Cancel raises 32755 while CancelError is True.
  void ShowColor();
  // The last chosen name is the suggestion for the next call.
  void ShowSave();
  void ShowHelp();

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  void Cancelled() const;
  bool cancelError_ = false;
  // Passed to the colour and the save dialog alike, so a program that uses both has to set it
  // before each call.
  int32_t flags_ = 0;
  int32_t color_ = 0;
  std::string filter_, fileName_, helpFile_;
  int32_t helpCommand_ = 0;
};

}  // namespace pictavo
