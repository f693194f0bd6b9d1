#include "platform/assets/MediaAssets.h"

#include "platform/assets/detail/JsonFields.h"
#include "platform/audio/Ogg.h"
#include "platform/audio/Wav.h"
#include "platform/core/FileRead.h"

namespace platform {

namespace {
// The length of a clip asset; false with a fault when it is missing or not positive.
bool readLength(const nlohmann::json& fields, const std::string& at, DataFaults& faults,
                std::string_view what, float& out) {
  detail::FieldSet f(fields, at, faults, {"length"}, what);
  if (!f.require("length")) return false;
  if (!detail::readFloat(*f.find("length"), f.path("length"), faults, out)) return false;
  // The clips would quietly make a bad length zero; a clip that never plays is a data fault.
  if (!(out > 0.0f)) {
    faults.add(f.path("length"), "a length is a positive number of seconds");
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<Object> loadAudioClipAsset(const nlohmann::json& fields, const std::string& at,
                                           AssetDatabase&, DataFaults& faults) {
  float length = 0;
  if (!readLength(fields, at, faults, "a sound clip", length)) return nullptr;
  return std::make_unique<AudioClip>(std::string(), length);
}

std::unique_ptr<Object> loadVideoClipAsset(const nlohmann::json& fields, const std::string& at,
                                           AssetDatabase&, DataFaults& faults) {
  float length = 0;
  if (!readLength(fields, at, faults, "a video clip", length)) return nullptr;
  return std::make_unique<VideoClip>(std::string(), length);
}

namespace {
// A decoder that takes the file's bytes over (a streamed clip keeps them).
using SoundDecoder = Status (*)(std::string bytes, std::string name, std::unique_ptr<AudioClip>&);
// The database names the asset in its faults; the decoders' own faults follow it.
Status loadSoundFile(SoundDecoder decode, std::size_t maxBytes, const std::filesystem::path& file,
                     std::unique_ptr<Object>& out) {
  std::string bytes;
  if (Status s = readRegularFile(file, bytes, maxBytes); !s) return s;
  std::unique_ptr<AudioClip> clip;
  if (Status s = decode(std::move(bytes), file.stem().string(), clip); !s) return s;
  if (!clip) return Status::fail("the file holds no sound");
  out = std::move(clip);
  return Status::ok();
}
}  // namespace

std::unique_ptr<Object> silentClip(AssetDatabase&) {
  return std::make_unique<AudioClip>(std::string(), 0.0f);
}

Status loadWavAsset(const std::filesystem::path& file, std::unique_ptr<Object>& out) {
  return loadSoundFile(
      [](std::string bytes, std::string name, std::unique_ptr<AudioClip>& clip) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        return decodeWav(std::span(data, bytes.size()), std::move(name), clip);
      },
      kMaxWavFileBytes, file, out);
}

Status loadOggAsset(const std::filesystem::path& file, std::unique_ptr<Object>& out) {
  // Long sounds stream.
  return loadSoundFile(
      [](std::string bytes, std::string name, std::unique_ptr<AudioClip>& clip) {
        return decodeOggStreaming(std::move(bytes), std::move(name), kStreamAboveSeconds, clip);
      },
      kMaxOggFileBytes, file, out);
}

}  // namespace platform
