#pragma once

namespace dw {

// The webview renders nothing under Xvfb and on many drivers with the DMA-BUF renderer; a value the
// user set, even an empty one, is theirs to keep.
void apply_dmabuf_rule();

}  // namespace dw
