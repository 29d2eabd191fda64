#pragma once

#include <webkit2/webkit2.h>

#include "site/embedded_site.h"

namespace dw {

// Serves the embedded site on driftwork://app/ from memory, registered secure and CORS-enabled so
// storage, module scripts and same-origin fetch work there.
void register_site_scheme(WebKitWebContext* context, const EmbeddedSite& site);

}  // namespace dw
