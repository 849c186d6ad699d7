# The compile options of the cleaning step's two hot files, in one place: the build takes them from here
# (CMakeLists.txt includes this file) and so does bench/browser/clean-step.sh, which builds the same files
# by itself, through `cmake [-DEMSCRIPTEN=1] -P cmake/CleaningStepFlags.cmake`: run as a script, the file
# prints the kernel's options on one line and the block tree's on the next.
#
# The cleaning kernel must round exactly as the plain per-vertex loop does: no fused multiply-adds. The block
# tree's box test is a loop over sibling boxes that the compiler makes vector code once it may take
# comparisons as free of floating-point traps (g++ otherwise keeps their branches). In the browser both run
# on WebAssembly's 128-bit SIMD, the kernel written as SSE2 (Emscripten maps those intrinsics to SIMD128).
set(SPOTLESS_KERNEL_OPTIONS -ffp-contract=off)
set(SPOTLESS_TREE_OPTIONS -fno-trapping-math)
if(EMSCRIPTEN)
  list(APPEND SPOTLESS_KERNEL_OPTIONS -msimd128 -msse2)
  list(APPEND SPOTLESS_TREE_OPTIONS -msimd128)
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  list(JOIN SPOTLESS_KERNEL_OPTIONS " " kernel)
  list(JOIN SPOTLESS_TREE_OPTIONS " " tree)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${kernel}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${tree}")
endif()
