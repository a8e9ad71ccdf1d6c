// preview_benchmark: how fast the preview's compositor draws each gauge.
//
//   preview_benchmark [MODULE_DIR] [SECONDS_PER_MEASUREMENT]
//
// For each module at its design width and at twice that, it measures
// frames per second of three drawings: the background alone (the root
// image copied, or scaled, onto the panel, nothing else), the gauge as the
// host shows it (every element, one callback round a frame), and the gauge
// over the scale printed from its calibration table. Costs are given as
// multiples of the background copy's time in the same run, so that they
// say something on any machine. Prints a Markdown table.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin_host/draw/gauge_renderer.h"
#include "standin_host/fault_guard.h"
#include "standin_host/host.h"

namespace {

double FramesPerSecond(draw::GaugeRenderer& renderer, const draw::RenderOptions& options,
                       double seconds) {
  using Clock = std::chrono::steady_clock;
  renderer.Render(options);  // warm up
  long frames = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  unsigned checksum = 0;
  do {
    const draw::Canvas picture = renderer.Render(options);
    checksum += unsigned(picture.At(picture.width() / 2, picture.height() / 2).a * 255);
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  if (checksum == 0xFFFFFFFF) std::puts("");  // keeps the frames from being optimised away
  return frames / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  standin::SetCallTimeLimit(0);  // no watchdog: its clock would be timed too
  const std::string folder = argc > 1 ? argv[1] : GAUGE_OUTPUT_DIR;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
  std::printf("| instrument | width | background copy, frames/s | gauge, frames/s | gauge cost | "
              "with printed scale, frames/s | with scale cost |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const char* name : {"vario10", "altimeterkm", "airbrakelever", "airspeed160"}) {
    for (int factor : {1, 2}) {
      standin::Host host;
      std::string error;
      if (!host.Load(folder + "/" + name + ".gau", &error)) {
        std::fprintf(stderr, "preview_benchmark: %s\n", error.c_str());
        return 1;
      }
      host.SetVariable(65, 256.0);
      host.SetVariable(74, 1250.0);
      host.SetVariable(335, 2.0);
      host.SetVariable(61, 54.0);
      host.SetScreenWidth(host.BackgroundWidth() * factor);
      host.Install(0);
      host.Initialize();
      draw::GaugeRenderer renderer(host);
      ElementHeader* root = host.root();
      draw::RenderOptions background;
      background.draw_element = [root](const ElementHeader& e) { return &e == root; };
      draw::RenderOptions gauge;
      draw::RenderOptions scaled;
      scaled.printed_scale = true;
      const double copy = FramesPerSecond(renderer, background, seconds);
      const double frame = FramesPerSecond(renderer, gauge, seconds);
      const double with_scale = FramesPerSecond(renderer, scaled, seconds);
      std::printf("| %s | %d | %.0f | %.0f | %.1f x | %.0f | %.1f x |\n", name, renderer.width(),
                  copy, frame, copy / frame, with_scale, copy / with_scale);
      host.Destroy();
    }
  }
  return 0;
}
