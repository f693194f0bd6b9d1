// The frame sources openFrameSource chooses among, and the one conversion they share. Inside the
// camera driver only; OpenCV's types are only named here, never included.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/drivers/camera/FrameSource.h"

namespace cv {
class Mat;
}

namespace platform::camera_detail {

std::unique_ptr<FrameSource> openCamera(int index, std::string& failure);
std::unique_ptr<FrameSource> openVideo(const std::filesystem::path& file, std::string& failure);
std::unique_ptr<FrameSource> openFolder(const std::filesystem::path& folder, std::string& failure);

// An 8-bit picture of one, three (BGR) or four (BGRA) channels as grey levels; empty for any
// other kind.
GreyImage greyImageOf(const cv::Mat& picture);

}  // namespace platform::camera_detail
