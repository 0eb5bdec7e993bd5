#pragma once
// How large a run is: the full one, or the quick one CI runs in under a
// minute (smaller pictures, fewer rounds, the same figures).
#include <string>

namespace pictavo::bench {

struct BenchOptions {
  bool quick = false;
  int jpegWidth = 6000;
  int jpegHeight = 4000;
  int rounds = 7;          // timed repetitions of each figure, medians taken
  int soakPictures = 50;
  int soakWidth = 6000;
  int soakHeight = 4000;
  int listedFiles = 10000;
  int hugeFolderFiles = 100000;  // and a tenth of it, for the cost per file
  int stepMilliseconds = 500;  // how often the user steps
  std::string pictavoProgram;  // the desktop program, for the start figure
  std::string endProbeProgram;  // the desktop program closing its window, for the end figure
  std::string minimalWindowProgram;
  std::string labelWindowProgram;
  std::string windowFiguresProgram;  // the figures in real windows
};

BenchOptions QuickOptions(BenchOptions options);

}  // namespace pictavo::bench
