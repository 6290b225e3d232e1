#pragma once

#include <cstddef>

namespace mq::app {

// The pictures as PNG files, painted while the tool was built (by memquill-render-pictures), so that
// start-up only unpacks them. A picture that could not be painted then has no bytes.
struct RenderedPicture {
    const unsigned char* data;
    std::size_t size;
};

// The splash and title pictures at screen scales 1 and 2; the icon at each of kIconSizes.
extern const RenderedPicture kRenderedSplash[2];
extern const RenderedPicture kRenderedTitle[2];
extern const RenderedPicture kRenderedIcon[4];

} // namespace mq::app
