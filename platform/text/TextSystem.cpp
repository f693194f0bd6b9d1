#include "platform/text/TextSystem.h"

#include "platform/core/Log.h"

namespace platform {

struct TextSystem::Impl {
  explicit Impl(Log& l) : log(l), atlas(1024, 1024, "Glyph atlas") {}
  Log& log;
  std::filesystem::path folder;
  Texture2D atlas;
  std::uint64_t generation = 1;
};

TextSystem::TextSystem(Log& log) : impl_(std::make_unique<Impl>(log)) {}
TextSystem::~TextSystem() = default;

void TextSystem::setFontFolder(std::filesystem::path folder) { impl_->folder = std::move(folder); }

void TextSystem::layOut(const TextSettings&, TextLayout& out) {
  out.glyphs.clear();
  out.bounds = {};
  out.lineCount = 0;
  out.missingCharacters = false;
  out.atlasGeneration = impl_->generation;
}

Texture2D& TextSystem::atlas() { return impl_->atlas; }
std::uint64_t TextSystem::atlasGeneration() const { return impl_->generation; }

void TextSystem::applyAtlas() {
  if (impl_->atlas.hasPendingChanges()) impl_->atlas.apply();
}

}  // namespace platform
