#include "compositor/gauge_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "standin_host/bitmap_resource.h"
#include "compositor/mouse_outlines.h"
#include "faces/needle_direction.h"

namespace draw {

namespace {

// A window bitmap sits this far above the sprite's own id.
constexpr uint32_t kWindowIdStep = 3;

// What the filtered copies of one moving picture may take together: a
// lever's knob at every place of its travel at 630 pixels wide (at least
// two copies at any width).
constexpr size_t kMovedCopiesBytes = 32u << 20;

// Centre of pixel (x, y).
Point Centre(double x, double y) { return {x + 0.5, y + 0.5}; }

}  // namespace

double CalibratedAngle(const CalibrationPoint* table, uint32_t count, Point pivot, double value) {
  if (!table || count == 0) return value;
  return faces::NeedleDegrees(table, count, pivot.x, pivot.y, value);
}

Canvas PictureOfBitmap(HMODULE module, uint32_t id) {
  auto bitmap = standin::FindBitmap(module, id);
  if (!bitmap) return {};
  Canvas picture(bitmap->width, bitmap->height);
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      const RGBQUAD& c = bitmap->palette[bitmap->Index(x, y)];
      if (c.rgbRed || c.rgbGreen || c.rgbBlue)
        picture.Set(x, y, Colour::Rgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
  }
  return picture;
}

GaugeRenderer::GaugeRenderer(standin::Host& host) : host_(host), elements_(host.Elements()) {
  background_width_ = host.BackgroundWidth();
  background_height_ = host.BackgroundHeight();
  // The static images before the first element that moves lie beneath
  // everything else, the same in every frame.
  while (fixed_count_ < elements_.size() &&
         elements_[fixed_count_]->kind == layout::kKindStaticImage)
    ++fixed_count_;
  for (ElementHeader* element : elements_) {
    Picture& entry = bitmaps_[element->bitmap_id];
    entry.image = PictureOfBitmap(host.module(), element->bitmap_id);
    entry.content = entry.image.ContentBox();
    if (element->kind != layout::kKindSprite) continue;
    Canvas window = PictureOfBitmap(host.module(), element->bitmap_id + kWindowIdStep);
    if (window.width() != entry.image.width() || window.height() != entry.image.height()) continue;
    // (1,1,1), the near-black that is not transparent, marks the interior.
    // Both are kept cut to the window's box, which lies at window_corner.
    constexpr Pixel kInterior = 0xFF010101;
    const Box box = window.ContentBox();
    entry.window_corner = {double(box.left), double(box.top)};
    entry.window = Canvas(box.right - box.left, box.bottom - box.top);
    entry.rim = Canvas(entry.window.width(), entry.window.height());
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const Pixel c = window.Row(y)[x];
        if (c == 0) continue;
        if (c == kInterior)
          entry.window.Set(x - box.left, y - box.top, {0, 0, 0, 1});
        else
          entry.rim.Row(y - box.top)[x - box.left] = c;
      }
    }
    entry.rim_content = entry.rim.ContentBox();
  }
}

int GaugeRenderer::width() const {
  const int screen = host_.screen_width();
  return screen > 0 ? screen : background_width_;
}

double GaugeRenderer::scale() const {
  return background_width_ > 0 ? double(width()) / background_width_ : 1.0;
}

int GaugeRenderer::height() const { return int(std::lround(background_height_ * scale())); }

GaugeRenderer::Picture* GaugeRenderer::Find(uint32_t bitmap_id) {
  auto found = bitmaps_.find(bitmap_id);
  return found == bitmaps_.end() || found->second.image.width() == 0 ? nullptr : &found->second;
}

const NeedleElement* GaugeRenderer::CalibratedNeedle() const {
  for (ElementHeader* element : elements_) {
    if (element->kind != layout::kKindNeedle) continue;
    auto* needle = reinterpret_cast<const NeedleElement*>(element);
    if (needle->calibration && needle->calibration_count > 0) return needle;
  }
  return nullptr;
}

void GaugeRenderer::SetFace(Canvas face) {
  face_ = std::move(face);
  scaled_face_ = Canvas();
  underlay_stale_ = true;
}

Affine GaugeRenderer::Screen() const {
  const Affine scaled = Affine::Scale(scale());
  return origin_.x == 0 && origin_.y == 0 ? scaled
                                          : scaled.Then(Affine::Translation(-origin_.x, -origin_.y));
}

const Canvas& GaugeRenderer::Render(const RenderOptions& options) {
  const int full_width = width(), full_height = height();
  const double k = scale();
  // The part drawn, cut to the gauge.
  Box clip{0, 0, full_width, full_height};
  if (!options.clip.empty())
    clip = {std::max(0, options.clip.left), std::max(0, options.clip.top),
            std::min(full_width, options.clip.right), std::min(full_height, options.clip.bottom)};
  if (clip.empty()) clip = {0, 0, 1, 1};
  origin_ = {double(clip.left), double(clip.top)};
  const int w = clip.right - clip.left, h = clip.bottom - clip.top;
  const bool face = options.printed_scale && face_.width() > 0;
  // The face stays as it is from frame to frame: scaled once a size.
  if (face && (scaled_face_.width() != full_width || scaled_face_.height() != full_height)) {
    scaled_face_.Reset(full_width, full_height);
    scaled_face_.DrawScaled(face_, k);
    underlay_stale_ = true;
  }
  // So does what lies beneath the moving elements: the panel, the face
  // and the fixed images, drawn again only when one of them changes.
  drawn_.resize(elements_.size());
  for (size_t i = 0; i < elements_.size(); ++i)
    drawn_[i] = !options.draw_element || options.draw_element(*elements_[i]);
  const Colour& panel = options.panel;
  const bool same_underlay =
      !underlay_stale_ && underlay_clip_.left == clip.left && underlay_clip_.top == clip.top &&
      underlay_.width() == w && underlay_.height() == h &&
      underlay_panel_.r == panel.r && underlay_panel_.g == panel.g &&
      underlay_panel_.b == panel.b && underlay_panel_.a == panel.a &&
      underlay_face_ == face &&
      std::equal(drawn_.begin(), drawn_.begin() + fixed_count_, underlay_drawn_.begin(),
                 underlay_drawn_.end());
  if (!same_underlay) {
    underlay_.Reset(w, h, panel);
    if (face) underlay_.DrawAt(scaled_face_, -clip.left, -clip.top);
    for (size_t i = 0; i < fixed_count_; ++i)
      if (drawn_[i]) DrawElement(underlay_, elements_[i], {}, options);
    underlay_panel_ = panel;
    underlay_face_ = face;
    underlay_clip_ = clip;
    underlay_stale_ = false;
    underlay_drawn_.assign(drawn_.begin(), drawn_.begin() + fixed_count_);
  }
  // The callbacks, every one, in the tree's order; the frame is drawn
  // again only when what it is drawn of changed.
  values_.resize(elements_.size());
  for (size_t i = 0; i < elements_.size(); ++i) values_[i] = CallElement(elements_[i]);
  changed_ = !same_underlay || frame_.width() != w || frame_.height() != h ||
             values_ != frame_values_ || drawn_ != frame_drawn_ ||
             options.outlines != frame_outlines_ || options.sprite_windows != frame_windows_;
  if (!changed_) return frame_;
  frame_.CopyFrom(underlay_);
  for (size_t i = fixed_count_; i < elements_.size(); ++i)
    if (drawn_[i]) DrawElement(frame_, elements_[i], values_[i], options);
  if (options.outlines) DrawMouseOutlines(frame_, k, host_.installed_mouse_rects(), origin_);
  frame_values_ = values_;
  frame_drawn_ = drawn_;
  frame_outlines_ = options.outlines;
  frame_windows_ = options.sprite_windows;
  return frame_;
}

void GaugeRenderer::Advance() {
  for (ElementHeader* element : elements_) CallElement(element);
}

void GaugeRenderer::Trim() {
  frame_ = Canvas();
  underlay_ = Canvas();
  underlay_stale_ = true;
  // What the frame was drawn of goes with it: the next Render draws.
  frame_values_.clear();
  for (auto& [id, picture] : bitmaps_) std::vector<Picture::Moved>().swap(picture.moved);
}

size_t GaugeRenderer::KeptPixels() const {
  auto pixels = [](const Canvas& c) { return size_t(c.width()) * c.height(); };
  size_t kept = pixels(frame_) + pixels(underlay_);
  for (const auto& [id, picture] : bitmaps_)
    for (const Picture::Moved& moved : picture.moved) kept += pixels(moved.image);
  return kept;
}

void GaugeRenderer::DrawMoved(Canvas& canvas, Picture& picture, Point at) {
  if (picture.content.empty()) return;
  const double k = scale();
  const double x = at.x * k, y = at.y * k;
  const double whole_x = std::floor(x), whole_y = std::floor(y);
  const Point phase{x - whole_x, y - whole_y};
  const Box& c = picture.content;
  const int width = int(std::ceil((c.right - c.left + 2) * k)) + 1;
  const int height = int(std::ceil((c.bottom - c.top + 2) * k)) + 1;
  // A filtered copy larger than the canvas (a gauge drawn far larger than
  // the part of it shown) is not kept: the picture is drawn filtered
  // straight in.
  if (double(width) * height > 2.0 * canvas.width() * canvas.height()) {
    picture.moved.clear();
    canvas.DrawImage(picture.image,
                     Affine::Scale(k).Then(Affine::Translation(x - origin_.x, y - origin_.y)), &c);
    return;
  }
  // The filtered copy of this scale and fraction of a pixel, or the
  // least recently used one made again for them.
  ++picture.uses;
  Picture::Moved* moved = nullptr;
  for (Picture::Moved& kept : picture.moved)
    if (kept.scale == k && kept.phase.x == phase.x && kept.phase.y == phase.y) moved = &kept;
  if (!moved) {
    // A pixel wider than the content for the filter; the same size
    // whatever the fraction, so that a copy is made again in place.
    const size_t most = std::max<size_t>(2, kMovedCopiesBytes / (size_t(width) * height * 4));
    if (picture.moved.size() < most) {
      moved = &picture.moved.emplace_back();
    } else {
      moved = &*std::min_element(picture.moved.begin(), picture.moved.end(),
                                 [](const auto& a, const auto& b) { return a.used < b.used; });
    }
    moved->left = int(std::floor((c.left - 1) * k + phase.x));
    moved->top = int(std::floor((c.top - 1) * k + phase.y));
    moved->image.Reset(width, height);
    moved->image.DrawImage(picture.image,
                           Affine::Scale(k).Then(Affine::Translation(phase.x - moved->left,
                                                                     phase.y - moved->top)),
                           &c);
    moved->content = moved->image.ContentBox();
    moved->image.OpaqueRuns(&moved->opaque);
    moved->scale = k;
    moved->phase = phase;
  }
  moved->used = picture.uses;
  canvas.DrawAt(moved->image, int(whole_x) + moved->left - int(origin_.x),
                int(whole_y) + moved->top - int(origin_.y), &moved->content, &moved->opaque);
}

GaugeRenderer::Values GaugeRenderer::CallElement(ElementHeader* element) {
  auto value = [&](ValueCallback callback, HostVariable* variable) {
    return callback ? host_.CallValue(callback, variable) : 0.0;
  };
  Values values;
  switch (element->kind) {
    case layout::kKindNeedle: {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      values.v[0] = value(needle->source_callback, &needle->source);
      break;
    }
    case layout::kKindSlider: {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      values.v[0] = value(slider->x.callback, &slider->x.source);
      values.v[1] = value(slider->y.callback, &slider->y.source);
      break;
    }
    case layout::kKindSprite: {
      auto* sprite = reinterpret_cast<SpriteElement*>(element);
      values.v[0] = value(sprite->x.callback, &sprite->x.source);
      values.v[1] = value(sprite->y.callback, &sprite->y.source);
      if (sprite->rotation.callback)
        values.v[2] = value(sprite->rotation.callback, &sprite->rotation.source);
      break;
    }
    default:
      break;
  }
  return values;
}

void GaugeRenderer::DrawElement(Canvas& canvas, ElementHeader* element, const Values& values,
                                const RenderOptions& options) {
  const Affine screen = Screen();
  Picture* bitmap = Find(element->bitmap_id);
  if (!bitmap) return;
  const Point position{double(element->position_x), double(element->position_y)};
  switch (element->kind) {
    case layout::kKindStaticImage:
      if (position.x == 0 && position.y == 0 && origin_.x == 0 && origin_.y == 0)
        canvas.DrawScaled(bitmap->image, scale(), &bitmap->content);
      else if (position.x == 0 && position.y == 0 && scale() == 1.0)
        canvas.DrawAt(bitmap->image, -int(origin_.x), -int(origin_.y), &bitmap->content);
      else if (position.x == 0 && position.y == 0)
        canvas.DrawImage(bitmap->image, screen, &bitmap->content);
      else
        DrawMoved(canvas, *bitmap, position);
      break;
    case layout::kKindNeedle: {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      const Point pivot = Centre(position.x, position.y);
      const double angle = CalibratedAngle(needle->calibration, needle->calibration_count,
                                           pivot, values.v[0]);
      canvas.DrawImage(bitmap->image,
                       Affine::Pivot(Centre(element->offset_x, element->offset_y), angle, pivot)
                           .Then(screen),
                       &bitmap->content);
      break;
    }
    case layout::kKindSlider: {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      const double dx = values.v[0] * slider->x.scale;
      const double dy = values.v[1] * slider->y.scale;
      DrawMoved(canvas, *bitmap, {position.x + dx, position.y + dy});
      break;
    }
    case layout::kKindSprite: {
      auto* sprite = reinterpret_cast<SpriteElement*>(element);
      const double dx = values.v[0] * sprite->x.scale;
      const double dy = values.v[1] * sprite->y.scale;
      // A positive rotation turns the sprite counter-clockwise: the scale
      // disk's labels increase clockwise, so its window at 3 o'clock shows a
      // higher setting as the disk turns back.
      const double turn = sprite->rotation.callback ? -values.v[2] * sprite->rotation.scale : 0.0;
      const Point half{bitmap->image.width() / 2.0, bitmap->image.height() / 2.0};
      const Affine window_place = Affine::Translation(position.x + bitmap->window_corner.x,
                                                      position.y + bitmap->window_corner.y)
                                      .Then(screen);
      const Affine turned =
          Affine::Pivot(half, turn, {position.x + dx + half.x, position.y + dy + half.y})
              .Then(screen);
      if (options.sprite_windows && bitmap->window.width() > 0) {
        canvas.DrawImageThrough(bitmap->image, turned, bitmap->window, window_place,
                                &bitmap->content);
        canvas.DrawImage(bitmap->rim, window_place, &bitmap->rim_content);
      } else {
        canvas.DrawImage(bitmap->image, turned, &bitmap->content);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace draw
