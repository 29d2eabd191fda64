// Saves what the page downloads (recordings) into the user's download folder and tells the page where.
#pragma once

#include <webkit2/webkit2.h>

namespace dw {

// After a download is saved, the page receives the event `dw-saved` with the full path as its detail; after
// one failed, `dw-save-failed` with the reason.
void save_downloads(WebKitWebView* view);

}  // namespace dw
