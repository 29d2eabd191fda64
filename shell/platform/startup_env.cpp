/*
 * Sets one environment default, which must happen before WebKit reads it.
 */
#include "platform/startup_env.h"

#include <cstdlib>

namespace dw {

void apply_dmabuf_rule() { setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0); }

}  // namespace dw
