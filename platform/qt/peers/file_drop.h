#pragma once
// Pictures and folders dragged onto a window of the program, from a file
// manager or any other program that drags file URIs.
#include <QDropEvent>
#include <string>
#include <vector>

namespace pictavo::qt {

// The local files a drag carries, as absolute paths in the file system's
// bytes; none for a drag of anything else (text, remote URIs).
std::vector<std::string> DroppedPaths(const QMimeData& data);

// Takes the drag or the drop when take holds, as a copy (the source must
// never delete the file as after a move), else refuses it; returns take.
bool AnswerDrag(QDropEvent& event, bool take);

}  // namespace pictavo::qt
