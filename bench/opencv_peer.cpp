// OpenCV's warpAffine with INTER_NEAREST, built only when OpenCV is
// installed. One thread, like every other row: warpAffine would otherwise
// split the window across the machine's cores.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "peers.h"

namespace {

// OpenCV centres texel i at i and takes the nearest one; half a texel back
// turns that into the floor the view-window geometry takes.
long opencv_nearest(const ViewState &view, Window &window)
{
    static const bool one_thread = (cv::setNumThreads(1), true);
    (void)one_thread;
    const Affine map = window_to_texture(view);
    const cv::Matx23d inverse(map.ux, map.uy, map.u0 - 0.5, map.vx, map.vy, map.v0 - 0.5);
    const cv::Mat source(TEXTURE_SIZE, TEXTURE_SIZE, CV_8UC1, texture);
    cv::Mat target(VIEW_SIZE, VIEW_SIZE, CV_8UC1, window.data());
    cv::warpAffine(source, target, inverse, target.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(0));
    return WINDOW_PIXELS;
}

const bool registered = register_peer({
    "opencv_warp_affine",
    "OpenCV warpAffine",
    "positions in 1/1024 of a texel",
    opencv_nearest,
});

} // namespace
