// standin_host: loads one gauge module the way the simulator does and
// shows what it does.
//
//   standin_host MODULE.gau [--set TOKEN=VALUE]... [--width PIXELS]
//                [--updates N] [--click X,Y[,EVENT]]... [--time-limit SECONDS]
//
// It installs and initialises the gauge, runs N update cycles (default 1)
// that call every value callback, sends the clicks through the mouse list's
// hit test, destroys the gauge, and prints each callback value and every
// service call in order. Exit status 0, or 1 with one message on stderr: a
// module whose records do not check out is not run at all, and a module
// whose routine faults, or that hands over a mouse list that does not check
// out, is stopped there. A call into the module that does not return within
// the time limit (default 5 s, 0 for none) ends the program with exit
// status 1 and one line naming the routine.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin_host/host.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "standin_host: %s\n", message.c_str());
  return 1;
}

// The host's first complaint about the module, or empty.
std::string Trouble(const standin::Host& host) {
  if (host.faulted()) return host.fault();
  if (!host.errors().empty()) return host.errors().front();
  return "";
}

void PrintValues(standin::Host& host) {
  for (ElementHeader* element : host.Elements()) {
    auto print = [&](const char* what, ValueCallback callback, HostVariable* variable) {
      if (callback && !host.faulted())
        std::printf("  element kind %u bitmap 0x%04x %s = %.17g\n", unsigned(element->kind),
                    unsigned(element->bitmap_id), what, host.CallValue(callback, variable));
    };
    if (element->kind == layout::kKindNeedle) {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      print("needle", needle->source_callback, &needle->source);
    } else if (element->kind == layout::kKindSlider) {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      print("x", slider->x.callback, &slider->x.source);
      print("y", slider->y.callback, &slider->y.source);
    } else if (element->kind == layout::kKindSprite) {
      auto* sprite = reinterpret_cast<SpriteElement*>(element);
      print("x", sprite->x.callback, &sprite->x.source);
      print("y", sprite->y.callback, &sprite->y.source);
      print("rotation", sprite->rotation.callback, &sprite->rotation.source);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: standin_host MODULE.gau [--set TOKEN=VALUE]... "
                            "[--width PIXELS] [--updates N] [--click X,Y[,EVENT]]... "
                            "[--time-limit SECONDS]");
  // The limit covers the module's entry routine too, so it is set first.
  for (int i = 2; i + 1 < argc; ++i) {
    uint32_t limit;
    if (std::string(argv[i]) != "--time-limit") continue;
    if (!standin::ParseTimeLimit(argv[i + 1], &limit)) {
      std::fprintf(stderr, "standin_host: --time-limit %s: not a number of seconds from 0 to 3600\n",
                   argv[i + 1]);
      return 2;
    }
    standin::SetCallTimeLimit(limit);
  }
  standin::Host host;
  std::string error;
  if (!host.Load(argv[1], &error)) return Fail(error);

  int updates = 1;
  struct Click { int x, y; unsigned event; };
  std::vector<Click> clicks;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Fail(option + " needs a value");
    const char* value = argv[++i];
    unsigned token;
    double number;
    Click click{0, 0, 0x20000000};
    if (option == "--time-limit")
      continue;  // set before loading
    else if (option == "--set" && std::sscanf(value, "%u=%lf", &token, &number) == 2)
      host.SetVariable(token, number);
    else if (option == "--width")
      host.SetScreenWidth(std::atoi(value));
    else if (option == "--updates")
      updates = std::atoi(value);
    else if (option == "--click" && std::sscanf(value, "%d,%d,%i", &click.x, &click.y,
                                                &click.event) >= 2)
      clicks.push_back(click);
    else
      return Fail("cannot read " + option + " " + value);
  }

  std::printf("gauge \"%s\", background %d x %d\n", host.gauge()->name, host.BackgroundWidth(),
              host.BackgroundHeight());
  host.Install(0);
  host.Initialize();
  if (auto trouble = Trouble(host); !trouble.empty()) return Fail(trouble);
  for (int cycle = 0; cycle < updates; ++cycle) {
    host.Update();
    std::printf("update %d\n", cycle + 1);
    PrintValues(host);
    if (auto trouble = Trouble(host); !trouble.empty()) return Fail(trouble);
  }
  for (const Click& click : clicks) {
    auto result = host.Click(click.x, click.y, click.event);
    if (auto trouble = Trouble(host); !trouble.empty()) return Fail(trouble);
    if (result)
      std::printf("click %d,%d: handler returned %u\n", click.x, click.y, unsigned(*result));
    else
      std::printf("click %d,%d: no hotspot\n", click.x, click.y);
  }
  if (!clicks.empty()) PrintValues(host);
  host.Destroy();
  if (auto trouble = Trouble(host); !trouble.empty()) return Fail(trouble);
  std::printf("service calls:\n%s", standin::Describe(host.calls()).c_str());
  return host.unexpected_slots().empty() ? 0 : Fail("the module called a slot it may not use");
}
