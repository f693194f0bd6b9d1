/*
 * Passes the count unchanged to OpenCV's own process-wide setting.
 */
#include "platform/drivers/camera/VisionThreads.h"

#include <opencv2/core.hpp>

namespace platform {

void setVisionThreads(int threads) {
  cv::setNumThreads(threads);
}

}  // namespace platform
