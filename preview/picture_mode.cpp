#include "preview/run_modes.h"

#include "preview/interrupt.h"

namespace preview {

// `updates` callback rounds, the last one drawn.
std::optional<Failure> RunPicture(const Options& options, Outputs* outputs) {
  std::unique_ptr<preview::Scene> scene;
  if (auto failure = BuildScene(options, outputs, &scene)) return failure;
  if (auto failure = outputs->Check(options.output)) return failure;
  for (int i = 1; i < options.updates; ++i) {
    if (auto failure = InterruptFailure()) return failure;  // Ctrl-C
    scene->Update();
  }
  const draw::Canvas& picture = scene->Render();
  if (auto trouble = scene->Trouble()) return Failure{*trouble};
  return WritePicture(*outputs, picture, options.output);
}

}  // namespace preview
