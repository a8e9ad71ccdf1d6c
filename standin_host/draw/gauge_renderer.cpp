#include "standin_host/draw/gauge_renderer.h"

#include <cmath>

#include "standin_host/bitmap_resource.h"
#include "standin_host/draw/printed_scale.h"

namespace draw {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A window bitmap sits this far above the sprite's own id.
constexpr uint32_t kWindowIdStep = 3;

// Direction of pixel (x, y)'s centre seen from `from`.
double DirectionDegrees(Point from, double x, double y) {
  return std::atan2(y + 0.5 - from.y, x + 0.5 - from.x) * 180.0 / kPi;
}

// Centre of pixel (x, y).
Point Centre(double x, double y) { return {x + 0.5, y + 0.5}; }

}  // namespace

double CalibratedAngle(const CalibrationPoint* table, uint32_t count, Point pivot, double value) {
  if (!table || count == 0) return value;
  double angle = DirectionDegrees(pivot, table[0].x, table[0].y);
  if (!(value > table[0].value)) return angle;  // also a value that is not a number
  for (uint32_t i = 1; i < count; ++i) {
    const CalibrationPoint& from = table[i - 1];
    const CalibrationPoint& to = table[i];
    double turn = DirectionDegrees(pivot, to.x, to.y) - DirectionDegrees(pivot, from.x, from.y);
    turn = std::fmod(turn + 720.0, 360.0);  // clockwise, 0 to under 360
    if (value <= to.value) {
      const double span = to.value - from.value;
      return angle + (span > 0 ? turn * (value - from.value) / span : turn);
    }
    angle += turn;
  }
  return angle;
}

Canvas PictureOfBitmap(HMODULE module, uint32_t id) {
  auto bitmap = standin::FindBitmap(module, id);
  if (!bitmap) return {};
  Canvas picture(bitmap->width, bitmap->height);
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      const RGBQUAD& c = bitmap->palette[bitmap->Index(x, y)];
      if (c.rgbRed || c.rgbGreen || c.rgbBlue)
        picture.At(x, y) = Colour::Rgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
  return picture;
}

GaugeRenderer::GaugeRenderer(standin::Host& host) : host_(host) {
  background_width_ = host.BackgroundWidth();
  background_height_ = host.BackgroundHeight();
  for (ElementHeader* element : host.Elements()) {
    Picture& entry = bitmaps_[element->bitmap_id];
    entry.image = PictureOfBitmap(host.module(), element->bitmap_id);
    entry.content = entry.image.ContentBox();
    if (element->kind != layout::kKindSprite) continue;
    Canvas window = PictureOfBitmap(host.module(), element->bitmap_id + kWindowIdStep);
    if (window.width() != entry.image.width() || window.height() != entry.image.height()) continue;
    // (1,1,1), the near-black that is not transparent, marks the interior.
    // Both are kept cut to the window's box, which lies at window_corner.
    const Colour interior = Colour::Rgb(1, 1, 1);
    const Box box = window.ContentBox();
    entry.window_corner = {double(box.left), double(box.top)};
    entry.window = Canvas(box.right - box.left, box.bottom - box.top);
    entry.rim = Canvas(entry.window.width(), entry.window.height());
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const Colour& c = window.At(x, y);
        if (c.a == 0) continue;
        if (c.r == interior.r && c.g == interior.g && c.b == interior.b)
          entry.window.At(x - box.left, y - box.top) = {0, 0, 0, 1};
        else
          entry.rim.At(x - box.left, y - box.top) = c;
      }
    }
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

const GaugeRenderer::Picture* GaugeRenderer::Find(uint32_t bitmap_id) const {
  auto found = bitmaps_.find(bitmap_id);
  return found == bitmaps_.end() || found->second.image.width() == 0 ? nullptr : &found->second;
}

const NeedleElement* GaugeRenderer::CalibratedNeedle() const {
  for (ElementHeader* element : host_.Elements()) {
    if (element->kind != layout::kKindNeedle) continue;
    auto* needle = reinterpret_cast<const NeedleElement*>(element);
    if (needle->calibration && needle->calibration_count > 0) return needle;
  }
  return nullptr;
}

Canvas GaugeRenderer::Render(const RenderOptions& options) {
  Canvas canvas(width(), height(), options.panel);
  const double k = scale();
  if (options.printed_scale) {
    // The printed scale stays as it is from frame to frame: drawn once a size.
    const NeedleElement* needle = CalibratedNeedle();
    if (needle && (scale_.width() != canvas.width() || scale_.height() != canvas.height() ||
                   scale_style_.divisor != options.scale.divisor ||
                   scale_style_.round_to != options.scale.round_to ||
                   scale_style_.minor_step != options.scale.minor_step ||
                   scale_style_.unit != options.scale.unit)) {
      scale_ = Canvas(canvas.width(), canvas.height());
      scale_style_ = options.scale;
      DrawPrintedScale(scale_, k, *needle, options.scale);
    }
    if (needle) canvas.DrawAt(scale_, 0, 0);
  }
  for (ElementHeader* element : host_.Elements()) {
    const bool draw = !options.draw_element || options.draw_element(*element);
    DrawElement(canvas, element, draw, options);
  }
  if (options.outlines) DrawMouseOutlines(canvas, k, host_.installed_mouse_rects());
  return canvas;
}

void GaugeRenderer::Advance() {
  Canvas nothing;
  for (ElementHeader* element : host_.Elements()) DrawElement(nothing, element, false, {});
}

void GaugeRenderer::DrawElement(Canvas& canvas, ElementHeader* element, bool draw,
                                const RenderOptions& options) {
  const Affine screen = Affine::Scale(scale());
  auto value = [&](ValueCallback callback, HostVariable* variable) {
    return callback ? host_.CallValue(callback, variable) : 0.0;
  };
  const Picture* bitmap = Find(element->bitmap_id);
  const Point position{double(element->position_x), double(element->position_y)};
  switch (element->kind) {
    case layout::kKindStaticImage:
      if (draw && bitmap) {
        if (position.x == 0 && position.y == 0)
          canvas.DrawScaled(bitmap->image, scale(), &bitmap->content);
        else
          canvas.DrawImage(bitmap->image, Affine::Translation(position.x, position.y).Then(screen),
                           &bitmap->content);
      }
      break;
    case layout::kKindNeedle: {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      const double v = value(needle->source_callback, &needle->source);
      const Point pivot = Centre(position.x, position.y);
      const double angle = CalibratedAngle(needle->calibration, needle->calibration_count,
                                           pivot, v);
      if (draw && bitmap)
        canvas.DrawImage(bitmap->image,
                         Affine::Pivot(Centre(element->offset_x, element->offset_y), angle, pivot)
                             .Then(screen),
                         &bitmap->content);
      break;
    }
    case layout::kKindSlider: {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      const double dx = value(slider->x.callback, &slider->x.source) * slider->x.scale;
      const double dy = value(slider->y.callback, &slider->y.source) * slider->y.scale;
      if (draw && bitmap)
        canvas.DrawImage(bitmap->image,
                         Affine::Translation(position.x + dx, position.y + dy).Then(screen),
                         &bitmap->content);
      break;
    }
    case layout::kKindSprite: {
      auto* sprite = reinterpret_cast<SpriteElement*>(element);
      const double dx = value(sprite->x.callback, &sprite->x.source) * sprite->x.scale;
      const double dy = value(sprite->y.callback, &sprite->y.source) * sprite->y.scale;
      const double turn = sprite->rotation.callback
                              ? value(sprite->rotation.callback, &sprite->rotation.source) *
                                    sprite->rotation.scale
                              : 0.0;
      if (!draw || !bitmap) break;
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
        canvas.DrawImage(bitmap->rim, window_place);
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
