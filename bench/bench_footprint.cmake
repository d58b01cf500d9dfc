# Runs the game program, which must be built first; the song files come from test_audio.
set(BENCH_LINK bf_core)  # only for the include root
cmake_language(DEFER CALL add_dependencies bench_footprint beatfall)
if(TARGET test_audio)
  cmake_language(DEFER CALL add_dependencies bench_footprint test_audio)
endif()
