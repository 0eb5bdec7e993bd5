/*
 * Copies each line to the stream with every occurrence of the root folder replaced by $ROOT; an
 * empty root replaces nothing.
 */
#include "tools/scenario/transcript.h"

namespace pictavo::scenario {

void Transcript::Line(const std::string& text) {
  std::string shown;
  size_t from = 0;
  for (size_t at = text.find(root_); !root_.empty() && at != std::string::npos; at = text.find(root_, from)) {
    shown.append(text, from, at - from);
    shown += "$ROOT";
    from = at + root_.size();
  }
  shown.append(text, from);
  out_ << shown << '\n';
  out_.flush();
}

}  // namespace pictavo::scenario
