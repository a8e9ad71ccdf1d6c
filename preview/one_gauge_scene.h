// One loaded gauge as the live window's scene: the gauge at the panel's
// top-left corner, drawn at its on-screen width.
#pragma once

#include <optional>
#include <string>

#include "preview/live_window.h"
#include "standin_host/draw/gauge_renderer.h"
#include "standin_host/host.h"

namespace preview {

class OneGaugeScene : public LiveScene {
 public:
  // `host` is loaded, installed and initialised; both outlive the scene.
  OneGaugeScene(standin::Host& host, draw::GaugeRenderer& renderer, draw::RenderOptions options);

  int width() const override { return renderer_.width(); }
  int height() const override { return renderer_.height(); }
  void Set(uint32_t token, double value) override { host_.SetVariable(token, value); }
  double Variable(uint32_t token) const override { return host_.Variable(token); }
  std::optional<Hotspot> HotspotAt(int x, int y) const override;
  void Send(const Hotspot& hotspot, int x, int y, uint32_t event) override;
  const draw::Canvas& Step() override;
  std::vector<KeyEvent> TakeKeyEvents() override;
  std::optional<std::string> Trouble() const override;

 private:
  standin::Host& host_;
  draw::GaugeRenderer& renderer_;
  draw::RenderOptions options_;
  draw::Canvas frame_;
  size_t calls_seen_ = 0;
};

}  // namespace preview
