# Runs the editor program, which must be built first; the song comes from test_audio.
set(BENCH_LINK bf_core)  # only for the include root
cmake_language(DEFER CALL add_dependencies bench_analysis beatfall-editor)
if(TARGET test_audio)
  cmake_language(DEFER CALL add_dependencies bench_analysis test_audio)
endif()
