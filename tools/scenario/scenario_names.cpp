#include "tools/scenario/scenario_names.h"

#include <filesystem>
#include <system_error>

#include "platform/runtime/file_system.h"
#include "platform/runtime/form.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"
#include "tools/scenario/program_session.h"
#include "tools/scenario/scenario_errors.h"
#include "tools/scenario/scenario_world.h"

namespace pictavo::scenario {

namespace {

// The shared variables every program of this project has; before the start
// they are Nothing.
constexpr const char* kSharedVariables[] = {"TimerSeconds", "EndlessFlag", "NextSlideIndex", "CurrentPictureBox"};

// A settings value can never hold invalid UTF-8, so this default marks absence.
const std::string kAbsent = "\xff\xfe absent";

// Joins the parts from the given position on: for Form1, File1, List, position 0 gives
// "Form1.File1.List" and position 2 gives "List".
std::string Joined(const std::vector<std::string>& parts, size_t from) {
  std::string name;
  for (size_t i = from; i < parts.size(); ++i) name += (i > from ? "." : "") + parts[i];
  return name;
}

std::string IndexSuffix(std::optional<int> index) {
  return index ? "(" + std::to_string(*index) + ")" : "";
}

// A property read can raise a run-time error (an index outside a list).
template <typename Read>
QueryValue ReadProperty(const std::string& shown, Read read) {
  // An empty optional means that the property doesn't exist, which is different from a property
  // whose value is Nothing. Exceptions are turned into ScenarioError so that they end the scenario
  // with the name that was read.
  std::optional<Value> value;
  try {
    value = read();
  } catch (const RuntimeError& error) {
    throw ScenarioError("reading " + shown + " raises run-time error " + std::to_string(error.Code()));
  } catch (const std::exception& error) {
    throw ScenarioError("reading " + shown + " fails: " + error.what());
  }
  if (!value) throw ScenarioError("there is no property " + shown);
  return *value;
}

// The result refers into the arguments vector, so it is valid only as long as that vector is.
const std::string& TextArgument(const std::string& function, const std::vector<Value>& arguments) {
  if (arguments.size() != 1 || !arguments[0].IsText())
    throw ScenarioError(function + " takes one text: " + function + "(\"...\")");
  return arguments[0].AsText();
}

}  // namespace

QueryValue ScenarioNames::Name(const std::vector<std::string>& parts, std::optional<int> index) {
  const std::string shown = Joined(parts, 0) + IndexSuffix(index);
  if (parts.size() == 1) {
    if (index) throw ScenarioError(parts[0] + " takes no index");
    return SimpleName(parts[0]);
  }
  Runtime* runtime = session_.RuntimeIfStarted();
  if (parts[0] == "Screen" && parts.size() == 2 && !index) {
    const ScreenMetrics screen = world_.Backend().Screen();
    // Sizes are given in twips: 800 pixels at 15 twips each make 12000.
    if (parts[1] == "Width") return Value(screen.widthPixels * screen.twipsPerPixel);
    if (parts[1] == "Height") return Value(screen.heightPixels * screen.twipsPerPixel);
    if (parts[1] == "MousePointer") return Value(runtime ? runtime->ScreenMousePointer() : 0);
  }
  if (parts[0] == "App" && parts.size() == 2 && !index) {
    if (parts[1] == "Path") return Value(runtime ? runtime->AppPath() : ProgramFolderBeforeStart());
    if (parts[1] == "PrevInstance") return Value(world_.Backend().Instance().AnotherCopyRuns());
  }
  // Stops unknown or indexed properties of these two here; otherwise WindowProperty would take
  // "Screen" or "App" for a window's name.
  if (parts[0] == "Screen" || parts[0] == "App") throw ScenarioError("there is no property " + shown);
  return WindowProperty(parts, index);
}

// What App.Path will be: the run time's rule, closing separator only at a drive's root.
std::string ScenarioNames::ProgramFolderBeforeStart() {
  return FolderAsHeld(world_.Backend().Files(), world_.Backend().ProgramFolder());
}

QueryValue ScenarioNames::SimpleName(const std::string& name) {
  Runtime* runtime = session_.RuntimeIfStarted();
  HeadlessBackend& backend = world_.Backend();
  if (name == "Ended") return Value(session_.Ended());
  if (name == "MessageCount") return Value(static_cast<int>(backend.Messages().size()));
  // Without a message this is an empty text, not Nothing; MessageCount tells no message from an
  // empty one.
  if (name == "LastMessage") return Value(backend.Messages().empty() ? std::string() : backend.Messages().back().text);
  if (name == "Popup") return backend.OpenPopup() ? Value(backend.OpenPopup()->Name()) : Value(Nothing{});
  if (name == "PopupX" || name == "PopupY") {
    const std::optional<PopupPlace> at = backend.OpenPopupPlace();
    if (!at) return Value(Nothing{});
    return Value(static_cast<double>(name == "PopupX" ? at->x : at->y));
  }
  if (name == "ActiveForm") {
    Form* form = runtime ? runtime->ActiveForm() : nullptr;
    return form ? Value(form->Name()) : Value(Nothing{});
  }
  if (name == "ActiveControl") {
    Form* form = runtime ? runtime->ActiveForm() : nullptr;
    Control* control = form ? form->ActiveControl() : nullptr;
    return control ? Value(form->Name() + "." + control->Name()) : Value(Nothing{});
  }
  // Once the program exists it alone decides which shared variables there are. Before that the
  // fixed list answers, so a misspelt name is an error even then.
  if (const ScenarioProgram* program = session_.ProgramIfStarted()) {
    if (std::optional<Value> shared = program->SharedVariable(name)) return *shared;
  } else {
    for (const char* shared : kSharedVariables)
      if (name == shared) return Value(Nothing{});
  }
  throw ScenarioError("unknown name " + name);
}

QueryValue ScenarioNames::WindowProperty(const std::vector<std::string>& parts, std::optional<int> index) {
  const std::string shown = Joined(parts, 0) + IndexSuffix(index);
  Runtime* runtime = session_.RuntimeIfStarted();
  // This comes before the slot lookup, so before the start even an unknown window is "not loaded";
  // its name is checked only once there is a run time.
  if (!runtime) return QueryValue::NotLoaded();
  FormSlotBase* slot = runtime->FindSlot(parts[0]);
  if (!slot) throw ScenarioError("the program has no window " + parts[0]);
  Form* form = slot->Peek();
  if (!form || !form->IsLoaded()) return QueryValue::NotLoaded();
  // Two parts always mean a property of the window: "Form1.File1" asks the window for a property
  // File1 and never reaches the control.
  if (parts.size() == 2) {
    if (index) throw ScenarioError("a window's property takes no index: " + shown);
    return ReadProperty(shown, [&] { return form->Property(parts[1]); });
  }
  Control* control = form->FindControl(parts[1]);
  if (!control) throw ScenarioError(parts[0] + " has no control " + parts[1]);
  // Everything after the control is one property name, so a fourth part is passed on with its dot.
  const std::string property = Joined(parts, 2);
  return ReadProperty(shown, [&] { return control->Property(property, index); });
}

// Before the start the answer is False for any name, where a property query gives "not loaded";
// afterwards an unknown window raises an error.
QueryValue ScenarioNames::Loaded(const std::string& name) {
  Runtime* runtime = session_.RuntimeIfStarted();
  if (!runtime) return Value(false);
  FormSlotBase* slot = runtime->FindSlot(name);
  if (!slot) throw ScenarioError("the program has no window " + name);
  return Value(slot->Peek() != nullptr && slot->Peek()->IsLoaded());
}

QueryValue ScenarioNames::CurrentFolder(const std::string& path) {
  const std::string root = world_.DriveRoot(path);
  FileSystem& files = world_.Backend().Files();
  for (const Volume& volume : files.Volumes()) {
    if (volume.root == root) return Value(files.CurrentFolder(volume));
  }
  throw ScenarioError("no drive is rooted at " + path);
}

QueryValue ScenarioNames::Call(const std::string& function, const std::vector<Value>& arguments) {
  if (function == "Setting") {
    const std::string& key = TextArgument(function, arguments);
    const std::string value =
        world_.Settings().GetSetting(ScenarioWorld::kApplication, ScenarioWorld::kSection, key, kAbsent);
    // A key stored with an empty text yields that text; only a missing key yields Nothing.
    return value == kAbsent ? Value(Nothing{}) : Value(value);
  }
  if (function == "CurrentFolder") return CurrentFolder(TextArgument(function, arguments));
  if (function == "FileExists") {
    // With the error_code overload a path that can't be examined gives False instead of throwing.
    // A folder gives False too.
    std::error_code error;
    return Value(std::filesystem::is_regular_file(world_.Resolve(TextArgument(function, arguments)), error));
  }
  if (function == "FileKind") return Value(world_.Pictures().Kind(world_.Resolve(TextArgument(function, arguments))));
  if (function == "PictureSize")
    return Value(world_.Pictures().SizeText(world_.Resolve(TextArgument(function, arguments))));
  throw ScenarioError("unknown function " + function);
}

}  // namespace pictavo::scenario
