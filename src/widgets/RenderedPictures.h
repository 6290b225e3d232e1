#pragma once

namespace mq::app {

// The pictures as premultiplied 32-bit ARGB pixels, row by row, painted while the tool was built
// (by memquill-render-pictures) at screen scale 1, so that start-up only copies them.
struct RenderedPicture {
    const unsigned char* pixels;
    int width;
    int height;
};

// The splash and title pictures; the icon at each of kIconSizes.
extern const RenderedPicture kRenderedSplash;
extern const RenderedPicture kRenderedTitle;
extern const RenderedPicture kRenderedIcon[4];

} // namespace mq::app
