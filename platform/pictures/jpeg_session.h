#pragma once
// One libjpeg decode: errors come back as a stop instead of ending the
// program, warnings are silent, and a progress hook counts the scans and
// checks the cancel flag, so that it can be held up by a file of
// endless scans nor outlive a decode called off.
//
// A function that calls setjmp for libjpeg's errors holds no object with a
// destructor, so a longjmp out of libjpeg skips nothing.
#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>

#include <jpeglib.h>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

enum class JpegStop { None, Broken, TooManyScans, Cancelled };

struct JpegSession {
  explicit JpegSession(const DecodeContext& context) : context(&context) {}
  ~JpegSession();
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;

  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  JpegStop stop = JpegStop::None;
  const DecodeContext* context;
  bool created = false;
};

// Reads the header of `file`, which must outlive the session; false on a stop.
bool OpenJpeg(JpegSession& session, Bytes file);
// jpeg_start_decompress; in buffered-image mode, jpeg_start_output for the
// scans read so far, or jpeg_finish_output. False on a stop.
enum class JpegStep { Start, StartPass, FinishPass };
bool TakeJpegStep(JpegSession& session, JpegStep step);
// jpeg_read_scanlines into `rows`; false on a stop.
bool ReadJpegRows(JpegSession& session, JSAMPROW* rows, JDIMENSION count, JDIMENSION& got);

// In buffered-image mode: reads the coded data up to the end of the first
// scan (`all`: of the file), checking the scan limit and the cancel flag on
// the way; false on a stop.
bool ReadJpegScans(JpegSession& session, bool all);

// Raises what stopped the session: the cancel, 481 for too many scans or a broken file.
[[noreturn]] void RaiseJpegStop(const JpegSession& session);

}  // namespace pictavo::pictures
