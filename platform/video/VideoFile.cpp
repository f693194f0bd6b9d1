/*
 * Decodes a local video file through FFmpeg, giving RGBA pictures one at a time and the sound
 * track as one block of interleaved floats. Opening checks the file, picks the video stream and
 * sets up its decoder; each picture request then feeds packets until a picture comes out, converts
 * it and gives it a time. Sound decoding opens the file again with its own demuxer and decoder, so
 * it leaves the picture position alone. Both paths track how far the packets reach, to tell a
 * shortened file from a normal end.
 */
#include "platform/video/VideoFile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/core/FileRead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// Owners of FFmpeg's objects; named (not anonymous) because VideoFile::Decoder holds them.
namespace videolib {

// FFmpeg's close call takes the pointer's address and nulls it; here that is the parameter's own
// copy, which is enough because the unique_ptr forgets its pointer itself.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResamplerCloser {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerCloser>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerCloser>;

}  // namespace videolib

using namespace videolib;

namespace {

Status videoFault(const std::filesystem::path& file, const std::string& what) {
  return Status::fail(file.string() + ": " + what);
}

// Only local files, and only the containers lessons use: a playlist or concatenation format
// would open other files or addresses named inside the data.
constexpr const char* kVideoContainers = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,ogg";

// Checks the file before FFmpeg sees it, then opens it and reads its stream parameters. On success
// `out` owns the context.
Status openVideoInput(const std::filesystem::path& file, FormatPtr& out) {
  const FileCheck check = checkRegularFile(file);
  if (check == FileCheck::Missing) return videoFault(file, "is missing");
  if (check != FileCheck::Regular) return videoFault(file, describeFileCheck(check));
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
  if (ec) return videoFault(file, "cannot be read");
  if (bytes == 0) return videoFault(file, "is empty");
  if (bytes > VideoFile::kMaxFileBytes) return videoFault(file, "is larger than 256 MiB");

  // This level is global to FFmpeg, not tied to this file; failures are reported through Status
  // instead.
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) return videoFault(file, "cannot be opened: out of memory");
  // The context frees its whitelist strings when it is closed, so they must be FFmpeg allocations
  // and not pointers to the constants.
  raw->format_whitelist = av_strdup(kVideoContainers);
  raw->protocol_whitelist = av_strdup("file");
  // The explicit scheme keeps a path that contains a colon from being read as another protocol.
  const std::string url = "file:" + file.string();
  // On failure this call frees the context itself, so ownership passes to `out` only after it
  // succeeds; taking it earlier would free it twice.
  if (avformat_open_input(&raw, url.c_str(), nullptr, nullptr) < 0) {
    return videoFault(file, "is not a video file that can be decoded");
  }
  out.reset(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) {
    return videoFault(file, "is damaged: its streams cannot be read");
  }
  return Status::ok();
}

// Stream parameters must be copied into the context before it is opened, since many codecs need
// the size or setup data found there.
Status openDecoder(const std::filesystem::path& file, const AVStream& stream, CodecPtr& out,
                   const char* kind) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec)
    return videoFault(file, std::string("uses a ") + kind + " codec that cannot be decoded");
  out.reset(avcodec_alloc_context3(codec));
  if (!out || avcodec_parameters_to_context(out.get(), stream.codecpar) < 0) {
    return videoFault(file, std::string("cannot set up its ") + kind + " decoder");
  }
  out->thread_count = 1;  // the caller's thread is the decoding thread
  if (avcodec_open2(out.get(), codec, nullptr) < 0) {
    return videoFault(file, std::string("cannot open its ") + kind + " decoder");
  }
  return Status::ok();
}

bool sideWithinLimit(int side) {
  return side > 0 && side <= VideoFile::kMaxSide;
}

}  // namespace

namespace videolib {

// How far the packets read so far reach, against the length the container states: a file cut
// short ends its packets well before that length, which the demuxer reports only as an end.
struct PacketReach {
  std::int64_t end = 0;  // in AV_TIME_BASE units from the file's start

  // Keeps the furthest end seen, not the last one, because packets arrive in decoding order and
  // their presentation times may step back. With a time base of 1/90000, a packet at 90000 lasting
  // 3000 ends at 93000 ticks, about 1.033 s.
  void see(const AVFormatContext& fmt, const AVPacket& packet) {
    // A packet without a presentation time cannot be placed, so it does not count.
    if (packet.pts == AV_NOPTS_VALUE || packet.stream_index < 0 ||
        static_cast<unsigned>(packet.stream_index) >= fmt.nb_streams) {
      return;
    }
    const AVStream& st = *fmt.streams[packet.stream_index];
    const std::int64_t last = packet.pts + std::max<std::int64_t>(packet.duration, 0);
    // Timestamps may begin above zero while the stated duration is a length, so the file's start
    // is taken off.
    const std::int64_t start = fmt.start_time != AV_NOPTS_VALUE ? fmt.start_time : 0;
    end = std::max(end, av_rescale_q(last, st.time_base, AV_TIME_BASE_Q) - start);
  }

  // A fault when a stated length is more than a quarter second (or two frames) past the end.
  Status check(const std::filesystem::path& file, const AVFormatContext& fmt,
               double frameRate) const {
    // A length worked out from the bit rate is an estimate, so falling short of it proves nothing.
    if (fmt.duration == AV_NOPTS_VALUE || fmt.duration <= 0 ||
        fmt.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
      return Status::ok();
    }
    const double stated = static_cast<double>(fmt.duration) / AV_TIME_BASE;
    const double reached = static_cast<double>(end) / AV_TIME_BASE;
    // At 25 frames a second two frames last 0.08 s, so 0.25 s applies; at 5 they last 0.4 s, which
    // wins. With 10 s stated at 25 a second, reaching 9.8 s passes and 9.5 s does not.
    const double slack = std::max(0.25, frameRate > 0 ? 2.0 / frameRate : 0.0);
    if (reached + slack >= stated) return Status::ok();
    char text[96];
    std::snprintf(text, sizeof text, "is truncated: its streams end at %.2f s of %.2f s", reached,
                  stated);
    return videoFault(file, text);
  }
};

}  // namespace videolib

// The state of one opened file. The frame and packet are allocated once and reused for each
// picture; open checks that both allocations worked. A new open starts from a fresh Decoder, so no
// timing or end state carries over.
struct VideoFile::Decoder {
  FormatPtr format;
  CodecPtr codec;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  ScalerPtr scaler;
  int stream = -1;
  // Seconds per timestamp tick of the video stream.
  double timeBase = 0;
  // The stream's first timestamp, in its own ticks, subtracted so that picture times count from
  // zero.
  std::int64_t start = 0;
  // Negative until a picture has been given a time.
  double lastTime = -1;
  PacketReach reach;
  // Set when the demuxer has run out and the decoder is being emptied of the pictures it still
  // holds.
  bool draining = false;
  bool ended = false;
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::isOpen() const {
  return decoder_ != nullptr;
}

// Works on a local Decoder and stores it only as the last step, so a failure at any point leaves
// the object closed with blank info. The path is stored at once, and decodeAudio reads it.
Status VideoFile::open(const std::filesystem::path& file) {
  decoder_.reset();
  info_ = {};
  file_ = file;
  auto d = std::make_unique<Decoder>();
  if (!d->frame || !d->packet) return videoFault(file, "cannot be opened: out of memory");
  if (Status s = openVideoInput(file, d->format); !s) return s;

  AVFormatContext* fmt = d->format.get();
  d->stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d->stream < 0) return videoFault(file, "has no video stream");
  const AVStream& st = *fmt->streams[d->stream];
  const int w = st.codecpar->width, h = st.codecpar->height;
  // Checked from the stream's header before a decoder is opened; nextFrame checks again, since a
  // picture can differ from what the header states.
  if (!sideWithinLimit(w) || !sideWithinLimit(h)) {
    return videoFault(file, "has pictures of " + std::to_string(w) + "x" + std::to_string(h) +
                                ", outside 1 to 4096 a side");
  }
  if (Status s = openDecoder(file, st, d->codec, "video"); !s) return s;

  d->timeBase = av_q2d(st.time_base);
  d->start = st.start_time != AV_NOPTS_VALUE ? st.start_time : 0;
  VideoInfo info;
  info.width = w;
  info.height = h;
  // The container's length comes first, in microseconds: 5000000 gives 5 s. Otherwise the stream's
  // own is used, in its ticks: 450000 at 1/90000 is also 5 s.
  if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    info.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
  } else if (st.duration != AV_NOPTS_VALUE && st.duration > 0) {
    info.duration = static_cast<double>(st.duration) * d->timeBase;
  }
  const AVRational rate = av_guess_frame_rate(fmt, fmt->streams[d->stream], nullptr);
  if (rate.num > 0 && rate.den > 0) info.frameRate = av_q2d(rate);
  info.hasAudio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  info_ = info;
  decoder_ = std::move(d);
  return Status::ok();
}

// Alternates between asking the decoder for a picture and feeding it a packet, as one packet need
// not yield one picture. After a fault, `ended` is set and later calls report a plain end with an
// ok status.
Status VideoFile::nextFrame(VideoFrame& out, bool& ended) {
  ended = false;
  if (!decoder_ || decoder_->ended) {
    ended = true;
    return Status::ok();
  }
  Decoder& d = *decoder_;
  auto fail = [&](const std::string& what) {
    d.ended = true;
    ended = true;
    return videoFault(file_, what);
  };
  for (;;) {
    const int got = avcodec_receive_frame(d.codec.get(), d.frame.get());
    if (got == AVERROR_EOF) {
      d.ended = true;
      ended = true;
      return Status::ok();
    }
    if (got == 0) break;
    // EAGAIN means the decoder needs more input; other errors end the video.
    if (got != AVERROR(EAGAIN)) return fail("is damaged: a picture cannot be decoded");
    const int read = av_read_frame(d.format.get(), d.packet.get());
    if (read == AVERROR_EOF) {
      // An emptied decoder should answer with EOF. If it asks for input again, stopping here
      // prevents an endless loop.
      if (d.draining) return fail("is damaged: its pictures do not end");
      d.draining = true;
      // Runs before the decoder is emptied, so a shortened file fails here and the pictures still
      // held inside are not delivered.
      if (Status s = d.reach.check(file_, *d.format, info_.frameRate); !s) {
        d.ended = true;
        ended = true;
        return s;
      }
      // A null packet tells the decoder that no more input follows, so it releases the pictures it
      // held back for reordering.
      if (avcodec_send_packet(d.codec.get(), nullptr) < 0) {
        return fail("is damaged: its last pictures cannot be decoded");
      }
      continue;
    }
    if (read < 0) return fail("is truncated or damaged");
    // Packets of other streams count too, because the container's length covers the whole file.
    // This must come before the unref, which clears the packet.
    d.reach.see(*d.format, *d.packet);
    const bool ours = d.packet->stream_index == d.stream;
    const int sent = ours ? avcodec_send_packet(d.codec.get(), d.packet.get()) : 0;
    // Released before the result is tested, so the failing path lets go of the data as well.
    av_packet_unref(d.packet.get());
    if (sent < 0) return fail("is damaged: a picture cannot be decoded");
  }

  AVFrame& f = *d.frame;
  const int w = f.width, h = f.height;
  if (!sideWithinLimit(w) || !sideWithinLimit(h)) {
    av_frame_unref(&f);
    return fail("has a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                ", outside 1 to 4096 a side");
  }
  // The call either returns the context it was given or frees it and makes another, so the owner
  // must release it first. A change of size or pixel format between pictures is handled this way.
  d.scaler.reset(sws_getCachedContext(d.scaler.release(), w, h,
                                      static_cast<AVPixelFormat>(f.format), w, h, AV_PIX_FMT_RGBA,
                                      SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!d.scaler) {
    av_frame_unref(&f);
    return fail("has pictures in a layout that cannot be converted");
  }
  const int stride = w * 4;
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
  // Written from the last row up through a negative stride: the top of the picture lands in
  // the last row, as textures keep it.
  std::uint8_t* planes[4] = {out.rgba.data() + static_cast<std::size_t>(stride) * (h - 1), nullptr,
                             nullptr, nullptr};
  int strides[4] = {-stride, 0, 0, 0};
  sws_scale(d.scaler.get(), f.data, f.linesize, 0, h, planes, strides);

  const std::int64_t ts = f.best_effort_timestamp;
  double time = 0;
  if (ts != AV_NOPTS_VALUE) {
    // With a start of 1500 and a time base of 1/90000, timestamp 4500 gives 3000 / 90000, about
    // 0.033 s.
    time = static_cast<double>(ts - d.start) * d.timeBase;
  } else if (d.lastTime >= 0) {
    // Without a timestamp the picture follows the last one by one frame: 2.00 s becomes 2.04 s at
    // 25 a second. A first picture without one gets 0.
    time = d.lastTime + (info_.frameRate > 0 ? 1.0 / info_.frameRate : 0.0);
  }
  out.time = time;
  d.lastTime = time;
  // Lets go of the decoder's picture buffer; it also resets the timestamp, so it has to follow the
  // reads above.
  av_frame_unref(&f);
  return Status::ok();
}

// Decodes the whole track in one call. A file without sound gives ok and an empty `out`; faults
// leave it empty too, so partial sound is not handed on.
Status VideoFile::decodeAudio(std::vector<float>& out) const {
  out.clear();
  FormatPtr format;
  if (Status s = openVideoInput(file_, format); !s) return s;
  AVFormatContext* fmt = format.get();
  const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return Status::ok();
  CodecPtr codec;
  if (Status s = openDecoder(file_, *fmt->streams[index], codec, "sound"); !s) return s;
  if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) {
    return videoFault(file_, "has a sound track without a rate or channels");
  }
  AVChannelLayout inLayout{};
  // Some tracks state only how many channels they have. The default layout for that count is
  // assumed then, since the converter needs to know which channel is which.
  if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&inLayout, codec->ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&inLayout, &codec->ch_layout) < 0) {
    return videoFault(file_, "cannot set up its sound converter");
  }
  AVChannelLayout stereo{};
  av_channel_layout_default(&stereo, kAudioChannels);
  SwrContext* rawSwr = nullptr;
  const int made = swr_alloc_set_opts2(&rawSwr, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &inLayout,
                                       codec->sample_fmt, codec->sample_rate, 0, nullptr);
  // The converter keeps its own copy of the layout, so this one can be freed whether or not the
  // setup worked.
  av_channel_layout_uninit(&inLayout);
  ResamplerPtr swr(rawSwr);
  if (made < 0 || !swr || swr_init(swr.get()) < 0) {
    return videoFault(file_, "cannot set up its sound converter");
  }

  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!frame || !packet) return videoFault(file_, "cannot decode its sound: out of memory");
  auto fail = [&](const std::string& what) {
    out.clear();
    return videoFault(file_, what);
  };
  // Converts `frames` (or, with none, what the converter still holds) onto the end of `out`.
  auto convert = [&](const AVFrame* in) -> bool {
    const int inCount = in ? in->nb_samples : 0;
    // An upper bound in samples per channel, including what the converter holds from earlier
    // calls.
    const int room = swr_get_out_samples(swr.get(), inCount);
    if (room < 0) return false;
    if (room == 0) return true;
    const std::size_t at = out.size();
    // Tested on the upper bound before growing, so the buffer stays within the limit. The bound
    // counts each channel once, hence the factor: 1000 for two channels is 2000 floats.
    if (at + static_cast<std::size_t>(room) * kAudioChannels > kMaxAudioSamples) return false;
    out.resize(at + static_cast<std::size_t>(room) * kAudioChannels);
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int got =
        swr_convert(swr.get(), &dst, room,
                    in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr, inCount);
    if (got < 0) return false;
    // Cuts off the unused part of the bound, so the next block follows without a gap.
    out.resize(at + static_cast<std::size_t>(got) * kAudioChannels);
    return true;
  };
  bool draining = false;
  PacketReach reach;
  for (;;) {
    const int got = avcodec_receive_frame(codec.get(), frame.get());
    if (got == AVERROR_EOF) break;
    if (got == 0) {
      const bool fits = convert(frame.get());
      av_frame_unref(frame.get());
      if (!fits) return fail("has a sound track that is too long or cannot be converted");
      continue;
    }
    if (got != AVERROR(EAGAIN)) return fail("is damaged: its sound cannot be decoded");
    const int read = av_read_frame(fmt, packet.get());
    if (read == AVERROR_EOF) {
      if (draining) return fail("is damaged: its sound does not end");
      draining = true;
      // No frame rate applies to sound, so 0 leaves the quarter-second allowance.
      if (Status s = reach.check(file_, *fmt, 0); !s) {
        out.clear();
        return s;
      }
      if (avcodec_send_packet(codec.get(), nullptr) < 0) {
        return fail("is damaged: its sound cannot be decoded");
      }
      continue;
    }
    if (read < 0) return fail("is truncated or damaged");
    reach.see(*fmt, *packet);
    const int sent =
        packet->stream_index == index ? avcodec_send_packet(codec.get(), packet.get()) : 0;
    // Packets of other streams were counted for reach but not sent; they are released here as
    // well.
    av_packet_unref(packet.get());
    if (sent < 0) return fail("is damaged: its sound cannot be decoded");
  }
  // Changing the sample rate leaves a short tail inside the converter. Without this last call the
  // end of the sound would be lost.
  if (!convert(nullptr)) return fail("has a sound track that is too long or cannot be converted");
  return Status::ok();
}

}  // namespace platform
