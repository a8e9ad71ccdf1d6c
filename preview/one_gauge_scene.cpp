#include "preview/one_gauge_scene.h"

namespace preview {

OneGaugeScene::OneGaugeScene(standin::Host& host, draw::GaugeRenderer& renderer,
                             draw::RenderOptions options)
    : host_(host), renderer_(renderer), options_(std::move(options)) {
  calls_seen_ = host_.calls().size();
}

std::optional<LiveScene::Hotspot> OneGaugeScene::HotspotAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return std::nullopt;
  const MouseRect* rect = host_.HotspotAt(x, y);
  if (!rect) return std::nullopt;
  return Hotspot{.gauge = 0, .rect = rect, .event_mask = rect->event_mask};
}

void OneGaugeScene::Send(const Hotspot& hotspot, int x, int y, uint32_t event) {
  host_.CallHandler(static_cast<const MouseRect*>(hotspot.rect)->handler, x, y, event);
}

const draw::Canvas& OneGaugeScene::Step() {
  host_.Update();
  frame_ = renderer_.Render(options_);
  return frame_;
}

std::vector<KeyEvent> OneGaugeScene::TakeKeyEvents() {
  std::vector<KeyEvent> events;
  const auto& calls = host_.calls();
  for (size_t i = calls_seen_; i < calls.size(); ++i)
    if (calls[i].slot == layout::kSlotSendKeyEvent && calls[i].args.size() >= 2)
      events.push_back({calls[i].args[0], calls[i].args[1]});
  // The log would grow for as long as the window runs.
  host_.ClearCalls();
  calls_seen_ = 0;
  return events;
}

std::optional<std::string> OneGaugeScene::Trouble() const {
  if (host_.faulted()) return host_.fault();
  if (!host_.errors().empty()) return host_.errors().front();
  return std::nullopt;
}

}  // namespace preview
