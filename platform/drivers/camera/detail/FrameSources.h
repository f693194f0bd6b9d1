// The frame sources openFrameSource chooses among, and the one conversion they share. Inside the
// camera driver only; OpenCV's types are only named here, never included.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/drivers/camera/FrameSource.h"

namespace cv {
class Mat;
}

namespace platform::camera_detail {

std::unique_ptr<FrameSource> openCamera(int index, std::string& failure);
std::unique_ptr<FrameSource> openVideo(const std::filesystem::path& file, std::string& failure);
std::unique_ptr<FrameSource> openFolder(const std::filesystem::path& folder, std::string& failure);
// A frame file's bytes as a grey picture: PNG or JPEG, its size read from its header and
// refused above the frame limits before anything is decoded. Empty, with why in `why`, when
// it cannot be one. With `colour`, decoded in colour and kept there (BGR) as well.
GreyImage decodeFramePicture(const std::string& bytes, std::string& why, cv::Mat* colour = nullptr);

// An 8-bit picture of one, three (BGR) or four (BGRA) channels as grey levels; empty for any
// other kind.
GreyImage greyImageOf(const cv::Mat& picture);
// The same kinds of picture as RGBA, the bottom row first, into `rgba` (its storage reused);
// false for any other kind.
bool rgbaBottomUpOf(const cv::Mat& picture, std::vector<std::uint8_t>& rgba);

}  // namespace platform::camera_detail
