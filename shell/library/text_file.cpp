/*
 * Reads and writes whole files through GLib, turning its errors into messages that are themselves
 * valid UTF-8.
 */
#include "text_file.h"

#include <glib.h>

#include <memory>

#include "unicode_text.h"

namespace dw {
namespace {

// Takes over the error: the message is copied first, then the error is freed, so the caller must
// not use its pointer again.
std::string take_message(GError* error) {
  std::string message = error != nullptr ? make_valid_utf8(error->message) : "unknown failure";
  g_clear_error(&error);
  return message;
}

}  // namespace

std::optional<std::string> read_text(const std::filesystem::path& file, std::string& error) {
  gchar* raw = nullptr;
  gsize length = 0;
  GError* failure = nullptr;
  if (!g_file_get_contents(file.c_str(), &raw, &length, &failure)) {
    error = take_message(failure);
    return std::nullopt;
  }
  // GLib allocated the buffer, so g_free has to release it; the owner does so on both return paths
  // below.
  std::unique_ptr<gchar, decltype(&g_free)> owned(raw, &g_free);
  std::string text(raw, length);
  if (!is_valid_utf8(text)) {
    // A path may contain bytes that aren't UTF-8, so it is repaired before it goes into the
    // message.
    error = make_valid_utf8(file.string()) + " is not UTF-8 text.";
    return std::nullopt;
  }
  return text;
}

bool write_text(const std::filesystem::path& file, const std::string& text, std::string& error) {
  GError* failure = nullptr;
  // The consistent flag means that a crash leaves either the old content or the new, not a part of
  // it. The mode 0666 applies to a newly created file and is narrowed by the process's umask.
  if (!g_file_set_contents_full(file.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0666, &failure)) {
    error = take_message(failure);
    return false;
  }
  return true;
}

}  // namespace dw
