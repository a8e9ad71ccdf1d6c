# The warning and optimisation flags of every Windows program and library
# of ours that is not a module: the stand-in host, the preview and their
# drawing (the modules have theirs in gauge_module_options). Linked
# PRIVATE, so each target states it once.
add_library(program_options INTERFACE)
target_compile_options(program_options INTERFACE
  -O2 -Wall -Wextra -Wno-missing-field-initializers)
