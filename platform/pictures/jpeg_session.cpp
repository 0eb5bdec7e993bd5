#include "platform/pictures/jpeg_session.h"

#include <string>

namespace pictavo::pictures {
namespace {

// Real progressive files have about ten scans (libjpeg writes 10 for colour,
// 6 for grey; optimising encoders a few more). Each scan is a full pass over
// every block, so hundreds of them, nearly empty, are the attack of the
// "Two Issues with the JPEG Standard" report; libjpeg-turbo's tools advise
// a limit of 100 or less. 64 leaves real files far inside it.
constexpr int kMaxScans = 64;

JpegSession& SessionOf(j_common_ptr info) { return *static_cast<JpegSession*>(info->client_data); }

void OnError(j_common_ptr info) {
  JpegSession& session = SessionOf(info);
  (*info->err->format_message)(info, session.message);
  session.stop = JpegStop::Broken;
  std::longjmp(session.jump, 1);
}

// Warnings (a truncated scan, stray bytes) still give every row: libjpeg
// fills what is missing, so the picture is shown as the file has it.
void OnMessage(j_common_ptr, int) {}

void OnProgress(j_common_ptr info) {
  JpegSession& session = SessionOf(info);
  if (session.context->Cancelled()) {
    session.stop = JpegStop::Cancelled;
    std::longjmp(session.jump, 1);
  }
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    session.stop = JpegStop::TooManyScans;
    std::longjmp(session.jump, 1);
  }
}

}  // namespace

JpegSession::~JpegSession() {
  if (created) jpeg_destroy_decompress(&info);
}

bool OpenJpeg(JpegSession& session, Bytes file) {
  session.info.err = jpeg_std_error(&session.errors);
  session.errors.error_exit = OnError;
  session.errors.emit_message = OnMessage;
  session.info.client_data = &session;
  if (setjmp(session.jump)) return false;
  jpeg_create_decompress(&session.info);
  session.created = true;
  session.progress.progress_monitor = OnProgress;
  session.info.progress = &session.progress;
  jpeg_mem_src(&session.info, file.data, static_cast<unsigned long>(file.size));
  jpeg_read_header(&session.info, TRUE);
  return true;
}

bool TakeJpegStep(JpegSession& session, JpegStep step) {
  if (setjmp(session.jump)) return false;
  if (step == JpegStep::Start) jpeg_start_decompress(&session.info);
  else if (step == JpegStep::StartPass) jpeg_start_output(&session.info, session.info.input_scan_number);
  else jpeg_finish_output(&session.info);
  return true;
}

bool ReadJpegRows(JpegSession& session, JSAMPROW* rows, JDIMENSION count, JDIMENSION& got) {
  if (setjmp(session.jump)) return false;
  got = jpeg_read_scanlines(&session.info, rows, count);
  return true;
}

bool ReadJpegScans(JpegSession& session, bool all) {
  if (setjmp(session.jump)) return false;
  for (;;) {
    const int read = jpeg_consume_input(&session.info);
    if (read == JPEG_REACHED_EOI || read == JPEG_SUSPENDED || (read == JPEG_SCAN_COMPLETED && !all)) return true;
    OnProgress(reinterpret_cast<j_common_ptr>(&session.info));
  }
}

void RaiseJpegStop(const JpegSession& session) {
  switch (session.stop) {
    case JpegStop::Cancelled: session.context->CheckCancelled(); break;
    case JpegStop::TooManyScans: RefuseBroken("more than " + std::to_string(kMaxScans) + " JPEG scans");
    default: break;
  }
  RefuseBroken(session.message);
}

}  // namespace pictavo::pictures
