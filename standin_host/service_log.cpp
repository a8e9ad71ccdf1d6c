#include "standin_host/service_log.h"

#include <cstdio>

#include "frame/layout.h"

namespace standin {

std::string ServiceName(uint32_t slot) {
  switch (slot) {
    case layout::kSlotElementsQuery: return "ElementsQuery";
    case layout::kSlotElementsInstall: return "ElementsInstall";
    case layout::kSlotElementsInitialize: return "ElementsInitialize";
    case layout::kSlotElementsUpdate: return "ElementsUpdate";
    case layout::kSlotElementsGenerate: return "ElementsGenerate";
    case layout::kSlotElementsDraw: return "ElementsDraw";
    case layout::kSlotElementsDestroy: return "ElementsDestroy";
    case layout::kSlotMouseRectsInstall: return "MouseRectsInstall";
    case layout::kSlotMouseRectsRegister: return "MouseRectsRegister";
    case layout::kSlotMouseRectsUnregister: return "MouseRectsUnregister";
    case layout::kSlotSendKeyEvent: return "SendKeyEvent";
    case layout::kSlotVariableInitialize: return "VariableInitialize";
    case layout::kSlotVariableRefresh: return "VariableRefresh";
    default: return "slot " + std::to_string(slot);
  }
}

std::string Describe(const ServiceCall& call) {
  std::string text = ServiceName(call.slot) + "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    char word[16];
    std::snprintf(word, sizeof word, call.args[i] > 0xFFFF ? "0x%08x" : "%u",
                  unsigned(call.args[i]));
    text += (i ? ", " : "") + std::string(word);
  }
  return text + ")";
}

std::string Describe(const std::vector<ServiceCall>& calls) {
  std::string text;
  for (const ServiceCall& call : calls) text += Describe(call) + "\n";
  return text;
}

std::vector<ServiceCall> WithoutWidthAddresses(std::vector<ServiceCall> calls) {
  for (ServiceCall& call : calls)
    if (call.slot == layout::kSlotMouseRectsInstall && call.args.size() == 3) call.args[2] = 0;
  return calls;
}

}  // namespace standin
