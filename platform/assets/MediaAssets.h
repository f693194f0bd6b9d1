// Sound and video assets. Sounds are WAV files (16- or 24-bit PCM or 32-bit float) or Ogg
// Vorbis files, mono or stereo, whose length follows from the file, or, where only the timing
// matters, a JSON asset with a length; videos are a JSON asset with a length until video files
// are read. The asset database owns the loaded clips; sources and players refer to them.
//
//   sounds/click.wav
//   sounds/music.ogg
//   {"type": "AudioClip", "fields": {"length": 3.5}}
//   {"type": "VideoClip", "fields": {"length": 12}}
//
// A length is required and is a positive number of seconds.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/VideoClip.h"
#include "platform/core/Status.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// The AssetDatabase::JsonLoaders for "AudioClip" and "VideoClip".
std::unique_ptr<Object> loadAudioClipAsset(const nlohmann::json& fields, const std::string& at,
                                           AssetDatabase& assets, DataFaults& faults);
std::unique_ptr<Object> loadVideoClipAsset(const nlohmann::json& fields, const std::string& at,
                                           AssetDatabase& assets, DataFaults& faults);

// The AssetDatabase::FileLoader for ".wav".
Status loadWavAsset(const std::filesystem::path& file, std::unique_ptr<Object>& out);
// What stands in for a sound file that cannot be decoded: a clip of no length, heard as
// silence.
std::unique_ptr<Object> silentClip(AssetDatabase& assets);
// The AssetDatabase::FileLoader for ".ogg".
Status loadOggAsset(const std::filesystem::path& file, std::unique_ptr<Object>& out);

}  // namespace platform
